#!/usr/bin/env bash
# Installs what building and running radial needs (only that: the tests' packages are
# ./test.sh's), builds radial and starts it. Where there is no display, runs it under a virtual
# X server for a few seconds instead and saves what the window showed as build/preview.gif.
set -euo pipefail
cd "$(dirname "$0")"

if [ -n "${WAYLAND_DISPLAY:-}" ]; then
  ./scripts/setup.sh run wayland
elif [ -n "${DISPLAY:-}" ]; then
  ./scripts/setup.sh run
else
  ./scripts/setup.sh run preview
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target radial

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/radial
fi
echo "run: no display; running radial under Xvfb and recording build/preview.gif" >&2
cmake --build build -j"$(nproc)" --target radial_x_session
exec ./scripts/preview.sh build/radial build/preview.gif
