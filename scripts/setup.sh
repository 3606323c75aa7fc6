#!/usr/bin/env bash
# Installs the Debian packages radial needs to build, test, render its frames and run end to end.
# Installs only what is missing; does nothing when all is there; safe to run again.
# Runs apt-get as root, through sudo when not root.
set -euo pipefail

packages=(
  # build
  build-essential cmake pkg-config
  # the program: window and input (SDL, with Xlib and libwayland-client on SDL's own
  # connections), frame decoding; the build reads the window icon's PNG
  libsdl2-dev libx11-dev libwayland-dev libturbojpeg0-dev libpng-dev
  # the frame renderer's encoders (frames as JPEG, the icon as PNG)
  libjpeg62-turbo-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # end to end under a virtual X server: the server, input, screen capture, the close helper
  xvfb xauth xdotool x11-utils x11-apps imagemagick libx11-dev
  # a high-density desktop's X resources (xrdb)
  x11-xserver-utils
  # a real desktop: a window manager, its command line and a second X client (x11-apps)
  openbox wmctrl
  # native Wayland: a compositor nested in Xvfb, and the title bars libdecor draws
  weston libdecor-0-plugin-1-cairo
  # references beside radial: start-up, CPU and pace against other viewers; the memory check
  feh nsxiv valgrind
  # the layout check
  clang-format
  # packaging: the package builder's tools and the validators of what is installed
  dpkg-dev file fakeroot desktop-file-utils appstream lintian man-db
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}" >&2
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
