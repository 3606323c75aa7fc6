#!/usr/bin/env bash
# Installs what is missing, checks the layout of the C++ files and that every path, file and
# name of code the documents give is there, builds, and runs every test:
# the Linux build and its tests (unit, the real program end to end on every desktop of the
# matrix, the package); radial for Windows, cross-built, with its unit tests under Wine and its
# row of the matrix; the page, built with Emscripten, in Chromium, Firefox ESR, WebKitGTK and
# a phone; then the unit tests built with AddressSanitizer and UndefinedBehaviorSanitizer, and
# the tests that start the frame decoding thread built with ThreadSanitizer. Warnings are
# errors.
#
# The end-to-end tests run one at a time and mostly wait for the screen, so the other builds
# (Windows, the page, the two sanitizer builds) run beside them at the lowest priority, one
# after another, their output in build/other-builds.log, shown when one fails.
set -euo pipefail
cd "$(dirname "$0")"

# Each phase's start, with the minutes and seconds since the run began (the phases' times in
# docs/performance.md come from these lines).
started=$(date +%s)
mark() {
  local spent=$(($(date +%s) - started))
  printf 'test.sh: %s at %d:%02d\n' "$1" $((spent / 60)) $((spent % 60))
}

./scripts/setup.sh all
mark "the checks"
./scripts/check_format.sh
./scripts/check_doc_paths.sh

jobs=$(nproc)

mark "the Linux build"

# The Linux build, told where the Windows build and the page will be: the matrix's Wine and
# Chromium rows and the tests of what only Windows and only a page have are built with it, and
# run (labels wine and web) once those builds are there.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRADIAL_WERROR=ON -DBUILD_TESTING=ON \
  -DRADIAL_WINDOWS_BUILD="$PWD/build-windows" -DRADIAL_WEB_DIR="$PWD/build-web"
cmake --build build -j"$jobs"

other_builds_log=$PWD/build/other-builds.log
other_builds() {
  renice -n 19 -p "$BASHPID" >/dev/null
  # radial.exe and its installer, cross-built with mingw-w64, and the Wine prefix
  ./scripts/windows.sh
  echo "other builds: windows"
  mark "the page's build"
  # the page: libjpeg-turbo and the page built with Emscripten, the browser driver's packages
  ./scripts/web.sh
  echo "other builds: web"
  mark "the sanitizer builds"
  cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DRADIAL_WERROR=ON -DBUILD_TESTING=ON \
    -DRADIAL_SANITIZE=ON -DRADIAL_BENCH=OFF -DRADIAL_END_TO_END=OFF -DRADIAL_WHOLE_TEST_PROGRAMS=ON
  cmake --build build-sanitize -j"$jobs"
  # The decoding thread under ThreadSanitizer: only the tests that start the thread (the rest
  # of the program runs on one thread) need this build.
  cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DRADIAL_WERROR=ON -DBUILD_TESTING=ON \
    -DRADIAL_SANITIZE_THREAD=ON -DRADIAL_BENCH=OFF -DRADIAL_END_TO_END=OFF
  cmake --build build-tsan -j"$jobs" --target decoding_thread_tests
  echo "other builds: sanitizers"
  mark "other builds done"
}
# A process group of its own (set -m), so that a failing test stops the builds with it.
set -m
(set -e; other_builds) </dev/null >"$other_builds_log" 2>&1 &
other_builds_pid=$!
set +m
trap 'kill -- "-$other_builds_pid" 2>/dev/null || true' EXIT
# Waits until the other builds have printed `mark` (each part's line once it is built), or
# fails with the end of their log when they ended without it.
wait_for_build() {
  until grep -q "$1" "$other_builds_log"; do
    if ! kill -0 "$other_builds_pid" 2>/dev/null; then
      tail -n 60 "$other_builds_log" >&2
      echo "test.sh: a build beside the tests failed (the whole log: $other_builds_log)" >&2
      exit 1
    fi
    sleep 2
  done
}

mark "the Linux tests"
ctest --test-dir build --output-on-failure -j"$jobs" -L 'unit|e2e|package'

# Windows: the Win32 layer's unit tests under Wine, then radial.exe end to end (label wine).
wait_for_build '^other builds: windows$'
mark "the Windows tests"
./scripts/windows.sh --test
ctest --test-dir build --output-on-failure -L wine

# The page in headless Chromium, Firefox ESR, WebKitGTK and a phone (label web).
wait_for_build '^other builds: web$'
mark "the page's tests"
ctest --test-dir build --output-on-failure -L web

wait_for_build '^other builds: sanitizers$'
mark "the sanitizers' tests"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs" -L unit
SDL_VIDEODRIVER=offscreen RADIAL_NO_MESSAGE_BOX=1 TSAN_OPTIONS=halt_on_error=1 \
  build-tsan/tests/window/decoding_thread_tests --gtest_filter='DecodeFrames.*:*DecodeBadFrameTest*:StartUp.*'
mark "done"
