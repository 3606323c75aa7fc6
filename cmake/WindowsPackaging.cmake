# The Windows installer: `cpack -G NSIS` in build-windows (scripts/windows.sh runs it) makes
# radial-<version>-win64.exe with Debian's NSIS, from our own script
# (data/windows/NSIS.template.in, which says what it does): per user and without administrator
# rights, radial.exe and the licence into %LOCALAPPDATA%\Programs\radial, a Start menu entry
# and the entry under the user's installed programs; an upgrade replaces the registered copy.
# Silent: radial-<version>-win64.exe /S [/D=<folder>], and <folder>\Uninstall.exe /S.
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

# Our script in place of CPack's, whose installer asks for administrator rights and installs
# for every user.
set(CPACK_MODULE_PATH "${PROJECT_SOURCE_DIR}/data/windows")
# The Start menu entry (Start menu\Programs\radial) and the installed programs' name.
set(CPACK_NSIS_DISPLAY_NAME radial)
set(CPACK_NSIS_PACKAGE_NAME radial)
set(CPACK_NSIS_MUI_ICON "${RADIAL_ICO}")
set(CPACK_NSIS_MUI_UNIICON "${RADIAL_ICO}")
# The program: what the Start menu entry and "Run radial" start, whose icon the installed
# programs list shows, and whose running copy an upgrade closes.
set(CPACK_NSIS_INSTALLED_ICON_NAME radial.exe)
# A 64-bit installer, like the program: a 64-bit Windows needs nothing 32-bit to run it.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
# The script's own values. The window class is the one window/win32/win32_forms.cpp registers:
# an upgrade finds a running radial by it.
set(CPACK_RADIAL_WINDOW_CLASS radial)
set(CPACK_RADIAL_FILE_VERSION "${PROJECT_VERSION}.0")
set(CPACK_RADIAL_COPYRIGHT "Copyright (c) 2026 ${CPACK_PACKAGE_VENDOR} (MIT License)")

include(CPack)
