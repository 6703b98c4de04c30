# The page scripts. Entries are injected into documents as they are; pieces are
# spliced into entries. Both are embedded as string constants in
# vorn::bridge::scripts, declared in the generated "page_scripts.h". The page
# API scripts are served to pages by the tests and benchmarks, not embedded.
set(page_script_files
  scripts/entries/bootstrap.js
  scripts/entries/drag_regions.js
  scripts/entries/init_bundle.js
  scripts/entries/internals.js
  scripts/entries/ipc_channel.js
  scripts/entries/metadata.js
  scripts/entries/path_constants.js
  scripts/entries/print.js
  scripts/entries/unlisten.js
  scripts/entries/zoom_hotkeys.js
  scripts/pieces/core.js
  scripts/pieces/event_dispatcher.js
  scripts/pieces/freeze_prototype.js
  scripts/pieces/ipc_function.js
  scripts/pieces/pattern.js
  scripts/pieces/process_ipc_message.js
)
set(page_api_script_files
  scripts/page_api/channel.js
)
list(TRANSFORM page_script_files PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
list(TRANSFORM page_api_script_files PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)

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

# Every script must parse: a syntax error would otherwise show only in a page.
find_program(NODE_EXECUTABLE NAMES node nodejs REQUIRED)
foreach(script IN LISTS page_script_files page_api_script_files)
  file(RELATIVE_PATH name ${CMAKE_CURRENT_SOURCE_DIR}/scripts ${script})
  add_test(NAME page_script_syntax.${name} COMMAND ${NODE_EXECUTABLE} --check ${script})
  set_tests_properties(page_script_syntax.${name} PROPERTIES LABELS unit)
endforeach()
