# The Debian package: `cpack -G DEB` in a build folder (scripts/package.sh does it after
# a release build) packs what `cmake --install` would put under /usr. The run-time
# dependencies are read from the binaries by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvelle)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Kestrowe)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "workbench for experimenting with algorithms in Lua")
set(CPACK_PACKAGE_DESCRIPTION
  "Orvelle runs Lua 5.1 scripts and shows their results at once in one window:\n console output, a table, line diagrams, a pixel bitmap and a vector drawing.\n A line debugger follows a running script. orvelle-run runs the same scripts\n without a window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Orvelle maintainers <maintainers@kestrowe.example>")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
