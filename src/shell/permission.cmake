# Permission questions, remembered answers and their rules belong to the shell
# library too.
file(GLOB vorn_permission_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/permission/*.cpp)
target_sources(vorn_shell PRIVATE ${vorn_permission_sources})
target_link_libraries(vorn_shell PUBLIC nlohmann_json::nlohmann_json)
