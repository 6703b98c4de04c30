# The access rules name the cloud host; another fragment of this folder may
# already pass it.
get_target_property(vorn_config_defs vorn_config COMPILE_DEFINITIONS)
if(NOT vorn_config_defs MATCHES "VORN_CLOUD_HOST")
  target_compile_definitions(vorn_config PRIVATE VORN_CLOUD_HOST="${VORN_CLOUD_HOST}")
endif()
