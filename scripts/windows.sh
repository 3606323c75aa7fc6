#!/usr/bin/env bash
# radial for Windows, cross-built on Debian with mingw-w64 and tested under Wine.
#
#   scripts/windows.sh          builds build-windows/radial.exe and the installer
#                               build-windows/radial-<version>-win64.exe, and makes the Wine
#                               prefix the tests run on (build-windows/wine, once)
#   scripts/windows.sh --test   then runs the Win32 layer's unit tests under Wine on a private
#                               Xvfb (CTest in build-windows, each test through Wine)
#   scripts/windows.sh --bench  then the Windows figures under Wine (not tests): how late the
#                               pause's timers wake, the share of a core at the start pace
#                               and stopped, the start run's period, the executable's size
#
# The program end to end under Wine is the Linux build's, given this build:
#   cmake -S . -B build -DRADIAL_WINDOWS_BUILD=$PWD/build-windows && ctest --test-dir build -L wine
# (a row of the matrix of desktops and the Windows-only tests; ./test.sh does so).
#
# Installs the Debian packages that are missing (scripts/setup.sh windows); builds
# libjpeg-turbo for Windows from Debian's source package once into build-windows (reused
# when there).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-windows
jobs=$(nproc)

./scripts/setup.sh windows

# ---- libjpeg-turbo for Windows, once ---------------------------------------------------------
turbojpeg=$build/libjpeg-turbo
if [ ! -f "$turbojpeg/lib/libturbojpeg.a" ]; then
  source=$(scripts/debian_source.sh libjpeg-turbo "$build/source")
  echo "windows: building libjpeg-turbo for Windows from $source" >&2
  cmake -S "$source" -B "$build/libjpeg-turbo-build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=ON -DWITH_JAVA=OFF \
    -DCMAKE_INSTALL_PREFIX="$turbojpeg" >/dev/null
  cmake --build "$build/libjpeg-turbo-build" -j"$jobs" --target turbojpeg-static >/dev/null
  mkdir -p "$turbojpeg/lib" "$turbojpeg/include"
  cp "$build/libjpeg-turbo-build/libturbojpeg.a" "$turbojpeg/lib/"
  cp "$source/turbojpeg.h" "$turbojpeg/include/"
fi

# ---- The program, its tests and benchmarks, the installer ------------------------------------
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DRADIAL_WERROR=ON -DBUILD_TESTING=ON >/dev/null
cmake --build "$build" -j"$jobs"
(cd "$build" && cpack -G NSIS >/dev/null)
version=$(sed -n 's/^project(radial VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
echo "windows: $build/radial.exe and $build/radial-$version-win64.exe" >&2

# ---- Wine: a private prefix, made once; a session on a private Xvfb ----------------------------
# The prefix lies in the build folder, without the first-run installers of Mono and Gecko and
# without menu entries for the host's desktop; Wine's own messages off. The end-to-end tests
# (the Linux build's, given this folder as RADIAL_WINDOWS_BUILD) run on it too, each on a Wine
# session of its own.
export WINEPREFIX=$build/wine WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
xvfb_pid=
openbox_pid=
start_session() {
  local display_file
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
  export DISPLAY=:$(cat "$display_file")
  rm -f "$display_file"
  # A window manager, as every Windows desktop has one: without one Wine waits two seconds for
  # each window it takes down to be withdrawn.
  openbox --config-file /etc/xdg/openbox/rc.xml >/dev/null 2>&1 &
  openbox_pid=$!
}
stop_session() {
  wineserver -k 2>/dev/null || true
  [ -z "$openbox_pid" ] || kill "$openbox_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  openbox_pid=
  xvfb_pid=
}
trap stop_session EXIT

if [ ! -f "$WINEPREFIX/.radial-prefix" ]; then
  echo "windows: making the Wine prefix $WINEPREFIX" >&2
  start_session
  rm -rf "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  wine regedit /S "$(winepath -w "$root/tests/e2e/windows/wine_prefix.reg")" >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.radial-prefix"
  stop_session
fi

mode=${1:-}
[ "$mode" = --test ] || [ "$mode" = --bench ] || exit 0

# ---- The unit tests (or the figures) under Wine ---------------------------------------------------
start_session
# One wineserver for all the tests, so that each program starts in a fraction of a second.
wineserver -p
# Wine's own processes (services, the desktop) start with the first program and would keep
# the pipes CTest reads a test's output from open to its time limit: started here instead,
# by one test that makes a window.
wine "$build/tests/win32/win32_tests.exe" --gtest_filter='Scales/*ClientArea*/0' >/dev/null 2>&1
if [ "$mode" = --bench ]; then
  wine "$build/bench/win32/win32_sleep_bench.exe"
  for round in 1 2 3; do wine "$build/bench/win32/win32_pace_bench.exe" 100; done
  stop_session
  cmake -S . -B build >/dev/null
  cmake --build build -j"$jobs" --target windows_bench >/dev/null
  RADIAL_WINDOWS_BUILD=$build build/bench/windows_bench
  exit 0
fi
ctest --test-dir "$build" --output-on-failure
stop_session
# The program end to end under Wine is the Linux build's: a row of its matrix and the
# Windows-only tests, with this folder given to it (./test.sh does so).
echo "windows: end to end: cmake -S . -B build -DRADIAL_WINDOWS_BUILD=$build;" \
  "ctest --test-dir build -L wine" >&2
