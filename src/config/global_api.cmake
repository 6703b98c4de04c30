# Bundles the page API (src/bridge/scripts/api, TypeScript) into one minified
# script and embeds it as the program's one global API script. The bundle also
# takes the page's Channel class from scripts/page_api/channel.js.
find_program(ESBUILD_EXECUTABLE esbuild REQUIRED)
set(VORN_PAGE_API_DIR ${PROJECT_SOURCE_DIR}/src/bridge/scripts/api CACHE INTERNAL "")
file(GLOB_RECURSE _vorn_api_sources CONFIGURE_DEPENDS ${VORN_PAGE_API_DIR}/*.ts)
list(FILTER _vorn_api_sources EXCLUDE REGEX "/(tests|examples)/")
set(_vorn_api_dir ${CMAKE_CURRENT_BINARY_DIR}/generated)
set(VORN_PAGE_API_BUNDLE ${_vorn_api_dir}/global_api.js CACHE INTERNAL "")
add_custom_command(
  OUTPUT ${VORN_PAGE_API_BUNDLE}
  COMMAND ${ESBUILD_EXECUTABLE} ${VORN_PAGE_API_DIR}/global.ts --bundle --format=iife --minify
          --target=es2022 --log-level=warning --outfile=${VORN_PAGE_API_BUNDLE}
  COMMAND ${CMAKE_COMMAND} -DFILE=${VORN_PAGE_API_BUNDLE} "-DLABEL=page API bundle"
          -P ${PROJECT_SOURCE_DIR}/cmake/PrintFileSize.cmake
  DEPENDS ${_vorn_api_sources} ${PROJECT_SOURCE_DIR}/src/bridge/scripts/page_api/channel.js
  COMMENT "Bundling the page API"
  VERBATIM)
add_custom_command(
  OUTPUT ${_vorn_api_dir}/global_api_script.h ${_vorn_api_dir}/global_api_script.cpp
  COMMAND embed_text vorn::config::generated ${_vorn_api_dir}/global_api_script.h
          ${_vorn_api_dir}/global_api_script.cpp ${VORN_PAGE_API_BUNDLE}
  DEPENDS embed_text ${VORN_PAGE_API_BUNDLE}
  COMMENT "Embedding the page API bundle"
  VERBATIM)
target_sources(vorn_config PRIVATE ${_vorn_api_dir}/global_api_script.cpp)
target_include_directories(vorn_config PRIVATE ${_vorn_api_dir})
