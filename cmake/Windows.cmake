# The Windows build, cross-compiled on Debian with mingw-w64 (cmake/mingw-w64-x86_64.cmake;
# scripts/windows.sh makes it in build-windows): the program over Win32, the same player,
# frames and shared window rules as on Linux, the Win32 layer's tests (run through Wine) and
# the NSIS installer. Included by the top-level CMakeLists.txt in place of the Linux build.

# libjpeg-turbo built from Debian's source package for Windows, static (scripts/windows.sh
# builds it once into the build folder).
set(RADIAL_WINDOWS_TURBOJPEG "${PROJECT_BINARY_DIR}/libjpeg-turbo" CACHE PATH
    "libjpeg-turbo for Windows: include/turbojpeg.h and lib/libturbojpeg.a")
if(NOT EXISTS "${RADIAL_WINDOWS_TURBOJPEG}/lib/libturbojpeg.a")
  message(FATAL_ERROR "${RADIAL_WINDOWS_TURBOJPEG}/lib/libturbojpeg.a is missing: "
                      "scripts/windows.sh builds it")
endif()
add_library(radial_windows_turbojpeg STATIC IMPORTED)
set_target_properties(radial_windows_turbojpeg PROPERTIES
  IMPORTED_LOCATION "${RADIAL_WINDOWS_TURBOJPEG}/lib/libturbojpeg.a"
  INTERFACE_INCLUDE_DIRECTORIES "${RADIAL_WINDOWS_TURBOJPEG}/include")

add_subdirectory(frames)
add_subdirectory(player)
add_subdirectory(data/windows)
add_subdirectory(window)
if(BUILD_TESTING)
  enable_testing()
  include(GoogleTest)
  # Debian's googletest ships its sources; built here with the cross compiler.
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${PROJECT_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
  add_subdirectory(tests/win32)
  if(RADIAL_BENCH)
    add_subdirectory(bench/win32)
  endif()
endif()
include(cmake/WindowsPackaging.cmake)
