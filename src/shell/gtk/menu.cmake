# The menu widgets' test dump writes JSON.
target_link_libraries(vorn_shell_gtk PRIVATE nlohmann_json::nlohmann_json)
