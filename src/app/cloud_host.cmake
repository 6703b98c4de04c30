# The built-in desktop address is https:// plus this host.
target_compile_definitions(${target} PRIVATE VORN_CLOUD_HOST="${VORN_CLOUD_HOST}")
