# The menu model lives in its own folder but belongs to the shell library.
file(GLOB vorn_menu_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/menu/*.cpp)
target_sources(vorn_shell PRIVATE ${vorn_menu_sources})
