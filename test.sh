#!/usr/bin/env bash
# Installs what is missing, checks the layout of the C++ files, builds, and runs every test:
# radial for Windows first, cross-built, with its unit tests under Wine; then the normal build,
# whose end-to-end tests also run the Windows build under Wine; then the tests again built
# with AddressSanitizer and UndefinedBehaviorSanitizer, then the tests that start the frame
# decoding thread built with ThreadSanitizer; then the page, built with Emscripten and tested
# in headless Chromium. Warnings are errors.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/setup.sh
./scripts/check_format.sh

jobs=$(nproc)

# Windows: radial.exe and its installer cross-built with mingw-w64 and the Wine prefix made
# (build-windows), then the Win32 layer's tests under Wine on a private Xvfb
# (scripts/windows.sh). Before the normal build, whose end-to-end tests run radial.exe too: a
# row of the matrix of desktops and the Windows-only tests, under Wine.
./scripts/windows.sh --test

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRADIAL_WERROR=ON \
  -DRADIAL_WINDOWS_BUILD="$PWD/build-windows"
cmake --build build -j"$jobs"
# The page's tests (label web) run below, once the page is built.
ctest --test-dir build --output-on-failure -j"$jobs" -LE web

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DRADIAL_WERROR=ON \
  -DRADIAL_SANITIZE=ON -DRADIAL_BENCH=OFF -DRADIAL_END_TO_END=OFF
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs" -L unit

# The decoding thread under ThreadSanitizer: a build of its own, and only the tests that start
# the thread (the rest of the program runs on one thread), to keep the time small: the decoding
# tests, and the start-up sequence as main runs it, the thread beside SDL's start.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DRADIAL_WERROR=ON \
  -DRADIAL_SANITIZE_THREAD=ON -DRADIAL_BENCH=OFF -DRADIAL_END_TO_END=OFF
cmake --build build-tsan -j"$jobs" --target window_tests
SDL_VIDEODRIVER=offscreen RADIAL_NO_MESSAGE_BOX=1 TSAN_OPTIONS=halt_on_error=1 \
  build-tsan/tests/window/window_tests --gtest_filter='DecodeFrames.*:*DecodeBadFrameTest*:StartUp.*'

# The page (scripts/web.sh: libjpeg-turbo and the page built with Emscripten in build-web, the
# browser driver's packages installed there); then the normal build told where the page is,
# which gives the matrix its Chromium row and builds the page's own tests, and both run in
# headless Chromium, one at a time (label web).
./scripts/web.sh
cmake -S . -B build -DRADIAL_WEB_DIR="$PWD/build-web"
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -L web
