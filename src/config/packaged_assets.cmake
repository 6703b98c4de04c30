# Packs ui-placeholder/ into a generated source of vorn_config. The file list
# is globbed at configure time, so adding or removing a file re-runs CMake; the
# list file changes with it and regenerates the table, as does editing a file.
file(GLOB_RECURSE packaged_asset_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/ui-placeholder/*)
set(packaged_asset_list ${CMAKE_CURRENT_BINARY_DIR}/packaged_asset_files.txt)
file(CONFIGURE OUTPUT ${packaged_asset_list} CONTENT "${packaged_asset_files}")
set(packaged_asset_table ${CMAKE_CURRENT_BINARY_DIR}/packaged_asset_table.cpp)
add_custom_command(
  OUTPUT ${packaged_asset_table}
  COMMAND pack_assets ${PROJECT_SOURCE_DIR}/ui-placeholder ${packaged_asset_table}
  DEPENDS pack_assets ${packaged_asset_list} ${packaged_asset_files}
  COMMENT "Packing ui-placeholder/"
  VERBATIM)
target_sources(vorn_config PRIVATE ${packaged_asset_table})

pkg_check_modules(BROTLIDEC REQUIRED IMPORTED_TARGET libbrotlidec)
target_link_libraries(vorn_config PUBLIC PkgConfig::BROTLIDEC)
