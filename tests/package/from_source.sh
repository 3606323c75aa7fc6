#!/usr/bin/env bash
# Checks that radial builds from source with only its own dependencies: configured as if
# GoogleTest, GMock and Google Benchmark were not installed, the configure succeeds with one
# line saying the tests are off and why, and `radial` builds; asked for explicitly
# (BUILD_TESTING=ON), the tests' absence is an error that names what is missing.
#   from_source.sh SOURCE_DIR        (run by CTest, label `package`)
set -euo pipefail

source=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "from source: $*" >&2
  exit 1
}
# What the machine's GoogleTest and Google Benchmark packages would give, hidden.
without_tests=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)

cmake -S "$source" -B "$work/build" -DCMAKE_BUILD_TYPE=Release "${without_tests[@]}" \
  >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; fail "configure failed"; }
said=$(grep -c '^-- radial: tests off' "$work/configure.log" || true)
[ "$said" = 1 ] || fail "the configure said $said times that the tests are off, not once"
grep -q 'GoogleTest (libgtest-dev), GMock (libgmock-dev), Google Benchmark (libbenchmark-dev)' \
  "$work/configure.log" || fail "the line does not name what is missing: $(grep 'tests off' "$work/configure.log")"
cmake --build "$work/build" -j"$(nproc)" --target radial >"$work/build.log" 2>&1 ||
  { tail -n 30 "$work/build.log" >&2; fail "radial does not build"; }
[ -x "$work/build/radial" ] || fail "no radial after the build"
# Nothing of the tests is part of the default build.
if cmake --build "$work/build" --target help | grep -q 'e2e_matrix_tests\|player_tests'; then
  fail "test targets are built without their libraries"
fi

if cmake -S "$source" -B "$work/asked" -DBUILD_TESTING=ON "${without_tests[@]}" \
  >"$work/asked.log" 2>&1; then
  fail "asked for the tests without their libraries, the configure succeeded"
fi
grep -q 'the tests were asked for (BUILD_TESTING=ON), but these are missing:' \
  "$work/asked.log" || { cat "$work/asked.log" >&2; fail "no clear message when the tests are asked for"; }
echo "from source: radial builds without the tests' libraries, which are asked for by name"
