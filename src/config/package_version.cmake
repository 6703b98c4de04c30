# The project's version (the project() call at the top) is the package
# version of the configuration; the package and its metadata use it too.
target_compile_definitions(${target} PRIVATE VORN_PACKAGE_VERSION="${PROJECT_VERSION}")
