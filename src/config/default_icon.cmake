# Decodes the first icon of the set into the pixels of default_icon.h.
set(_vorn_icon_png ${PROJECT_SOURCE_DIR}/icons/32x32.png)
set(_vorn_icon_cpp ${CMAKE_CURRENT_BINARY_DIR}/generated/default_icon_pixels.cpp)
add_custom_command(
  OUTPUT ${_vorn_icon_cpp}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND icon_pixels ${_vorn_icon_png} ${_vorn_icon_cpp}
  DEPENDS icon_pixels ${_vorn_icon_png}
  COMMENT "Decoding icons/32x32.png"
  VERBATIM)
target_sources(vorn_config PRIVATE ${_vorn_icon_cpp})
