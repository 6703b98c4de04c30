# Build-time constants of the core bridge modules.
set(VORN_BUNDLE_TYPE "" CACHE STRING
    "Package marker answered by the app module (deb, rpm, appimage, msi, nsis); empty: none")
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/modules/app.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS "VORN_BUNDLE_TYPE=\"${VORN_BUNDLE_TYPE}\"")
