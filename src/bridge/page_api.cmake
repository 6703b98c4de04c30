# The page API's checks and the declaration file for page developers. The
# bundle itself is built and embedded by src/config/global_api.cmake.
find_program(TSC_EXECUTABLE tsc REQUIRED)
find_program(ESBUILD_EXECUTABLE esbuild REQUIRED)
find_program(NODE_EXECUTABLE NAMES node nodejs REQUIRED)
set(page_api_dir ${CMAKE_CURRENT_SOURCE_DIR}/scripts/api)
file(GLOB_RECURSE page_api_sources CONFIGURE_DEPENDS ${page_api_dir}/*.ts)
list(FILTER page_api_sources EXCLUDE REGEX "/(tests|examples)/")

# Strict type check of the sources.
add_test(NAME page_api.typecheck COMMAND ${TSC_EXECUTABLE} -p ${page_api_dir}/tsconfig.json --noEmit)
set_tests_properties(page_api.typecheck PROPERTIES LABELS unit)

# One declaration file typing window.__KOVRA__ and every module.
set(page_api_declarations ${CMAKE_CURRENT_BINARY_DIR}/kovra-api.d.ts)
add_custom_command(
  OUTPUT ${page_api_declarations}
  COMMAND ${TSC_EXECUTABLE} -p ${page_api_dir}/tsconfig.declarations.json --outFile ${page_api_declarations}
  DEPENDS ${page_api_sources} ${page_api_dir}/tsconfig.json ${page_api_dir}/tsconfig.declarations.json
  COMMENT "Writing the page API declarations"
  VERBATIM)
add_custom_target(page_api_declarations ALL DEPENDS ${page_api_declarations})
install(FILES ${page_api_declarations} DESTINATION ${VORN_RESOURCE_SUBDIR}/types)

# A page developer's script, compiled against the declaration file alone.
add_test(NAME page_api.declarations_example
  COMMAND ${TSC_EXECUTABLE} --strict --noEmit --target ES2022 --lib ES2022,DOM
          ${page_api_declarations} ${page_api_dir}/examples/page_example.ts)
set_tests_properties(page_api.declarations_example PROPERTIES LABELS unit)

# Unit tests under Node's own test runner, on a mocked internals object. Each
# test file is bundled with the sources it imports into the build folder.
file(GLOB page_api_test_files CONFIGURE_DEPENDS ${page_api_dir}/tests/*.test.mjs)
set(page_api_test_dir ${CMAKE_CURRENT_BINARY_DIR}/page_api_tests)
set(page_api_test_outputs)
foreach(test_file IN LISTS page_api_test_files)
  get_filename_component(test_name ${test_file} NAME)
  set(output ${page_api_test_dir}/${test_name})
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${ESBUILD_EXECUTABLE} ${test_file} --bundle --platform=node --format=esm --target=node18
            --log-level=warning --outfile=${output}
    DEPENDS ${test_file} ${page_api_dir}/tests/fake_internals.mjs ${page_api_sources}
            ${CMAKE_CURRENT_SOURCE_DIR}/scripts/page_api/channel.js
    COMMENT "Bundling page API test ${test_name}"
    VERBATIM)
  list(APPEND page_api_test_outputs ${output})
endforeach()
add_custom_target(page_api_tests ALL DEPENDS ${page_api_test_outputs})
add_test(NAME page_api.node_tests COMMAND ${NODE_EXECUTABLE} --test ${page_api_test_outputs})
set_tests_properties(page_api.node_tests PROPERTIES LABELS unit
  ENVIRONMENT VORN_BRIDGE_SCRIPTS=${CMAKE_CURRENT_SOURCE_DIR}/scripts)
