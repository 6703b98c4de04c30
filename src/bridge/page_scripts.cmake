# Embeds the page scripts (scripts/*.js) as string constants in
# vorn::bridge::scripts, declared in the generated "page_scripts.h".
file(GLOB page_script_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scripts/*.js)
list(SORT page_script_files)
set(page_scripts_dir ${CMAKE_CURRENT_BINARY_DIR}/generated)
add_custom_command(
  OUTPUT ${page_scripts_dir}/page_scripts.h ${page_scripts_dir}/page_scripts.cpp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${page_scripts_dir}
  COMMAND embed_text vorn::bridge::scripts ${page_scripts_dir}/page_scripts.h
          ${page_scripts_dir}/page_scripts.cpp ${page_script_files}
  DEPENDS embed_text ${page_script_files}
  COMMENT "Embedding page scripts"
  VERBATIM)
target_sources(vorn_bridge PRIVATE ${page_scripts_dir}/page_scripts.cpp)
target_include_directories(vorn_bridge PUBLIC ${page_scripts_dir})
