# A separate library for test builds: a capability set that grants every
# command. The program never links it.
add_library(vorn_config_testing STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/testing/permissive_capability_set.cpp)
target_link_libraries(vorn_config_testing PUBLIC vorn_config)
