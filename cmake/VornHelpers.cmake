# Shared build helpers.

# vorn_library(<target> [DEPS ...]) builds a static library from every .cpp in
# the calling folder (not sub-folders), and includes every *.cmake fragment in
# that folder, so that several pieces can add generated sources to one target
# without editing a shared list. A source named *_<system>.cpp (thread_name_
# linux.cpp) builds only when VORN_SYSTEM is that system.
function(vorn_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(other_systems ${VORN_SYSTEMS})
  list(REMOVE_ITEM other_systems ${VORN_SYSTEM})
  list(JOIN other_systems "|" other_systems)
  list(FILTER sources EXCLUDE REGEX "_(${other_systems})\\.cpp$")
  if(NOT sources)
    # A piece may not have its first source yet; keep the target linkable.
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
    file(WRITE ${sources} "")
  endif()
  add_library(${target} STATIC ${sources})
  # The sources and the generated build_config.h.
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src ${VORN_GENERATED_DIR})
  if(ARG_DEPS)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  endif()
  file(GLOB fragments CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
  foreach(fragment IN LISTS fragments)
    include(${fragment})
  endforeach()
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

# vorn_add_child_folders() adds every sub-folder of the calling folder that has
# a CMakeLists.txt of its own.
function(vorn_add_child_folders)
  file(GLOB children CONFIGURE_DEPENDS LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
