# The Debian package: `cpack -G DEB` in a build tree where radial is built makes
# radial_<version>-<release>_<arch>.deb from the install rules (data/CMakeLists.txt), with the
# dependencies dpkg-shlibdeps finds from the binary and the binary stripped.
set(CPACK_PACKAGE_NAME radial)
set(CPACK_PACKAGE_VENDOR "The radial developers")
set(CPACK_PACKAGE_CONTACT "The radial developers <radial@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "looping stereo animation of a radial engine")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Installing (and so packaging) needs only what is installed built, not the tests and benchmarks.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
# The package directory and the install tree CPack builds stay inside the build tree.
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The release of the packaging of one upstream version; it matches data/changelog.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libdecor draws the title bar and borders under Wayland compositors that draw none.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libdecor-0-plugin-1-cairo)
# The text under the summary line (CPACK_PACKAGE_DESCRIPTION_SUMMARY); CPack indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "radial opens one window that plays a looping animation of a four-cylinder
radial engine, cut away so that the pistons and connecting rods show. Each
picture is a side-by-side stereo pair for cross-eyed free viewing.
.
Run the engine forward or backward with + and -, step it with * and /, set
its pace with the pointer, or click and turn it yourself by moving the
pointer up and down.")

include(CPack)
