# Shared build helpers.

# vorn_library(<target> SOURCES ... [DEPS ...]) builds a static library from
# the sources named, relative to the calling folder. A source that differs by
# system is named with ${VORN_SYSTEM} (thread_name_${VORN_SYSTEM}.cpp).
function(vorn_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "vorn_library(${target}) names no sources")
  endif()
  add_library(${target} STATIC ${ARG_SOURCES})
  # The sources and the generated build_config.h.
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src ${VORN_GENERATED_DIR})
  if(ARG_DEPS)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  endif()
  # Coverage for libFuzzer in the code it fuzzes; the tests stay without it.
  if(VORN_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# vorn_unit_test(<name> SOURCES ... DEPS ...) adds one GoogleTest program and
# registers its tests with CTest under the label "unit".
find_package(GTest REQUIRED)
include(GoogleTest)
function(vorn_unit_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} PROPERTIES LABELS unit DISCOVERY_TIMEOUT 60)
endfunction()
