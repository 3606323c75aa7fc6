# The Windows installer: `cpack -G NSIS` in build-windows (scripts/windows.sh runs it) makes
# radial-<version>-win64.exe with Debian's NSIS. It installs radial.exe and the licence into
# Program Files\radial, adds a Start menu entry with the program's icon and an uninstaller,
# and lists the program under the installed programs (with its icon, version and publisher).
# Silent: radial-<version>-win64.exe /S /D=<folder>, and <folder>\Uninstall.exe /S.
install(TARGETS radial RUNTIME DESTINATION .)
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION . RENAME LICENSE.txt)

set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_NAME radial)
set(CPACK_PACKAGE_VENDOR "The radial developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "looping stereo animation of a radial engine")
set(CPACK_PACKAGE_FILE_NAME "radial-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY radial)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY radial)
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
# Installing needs only what is installed built, not the tests and benchmarks.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# The Start menu entry: Start menu\Programs\radial\Radial, opening radial.exe.
set(CPACK_PACKAGE_EXECUTABLES radial Radial)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DISPLAY_NAME radial)
set(CPACK_NSIS_PACKAGE_NAME radial)
set(CPACK_NSIS_MUI_ICON "${RADIAL_ICO}")
set(CPACK_NSIS_MUI_UNIICON "${RADIAL_ICO}")
# The icon the installed programs list shows: the program's own.
set(CPACK_NSIS_INSTALLED_ICON_NAME radial.exe)
set(CPACK_NSIS_MUI_FINISHPAGE_RUN radial.exe)
# A 64-bit installer, like the program: a 64-bit Windows needs nothing 32-bit to run it.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")

include(CPack)
