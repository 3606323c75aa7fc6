#!/usr/bin/env bash
# Installs the Debian packages radial needs to build, test, render its frames and run end to end,
# the page in a browser included; with the argument "web", only what the page's build and its
# tests need (scripts/web.sh). Installs only what is missing; does nothing when all is there;
# safe to run again. Runs apt-get as root, through sudo when not root.
set -euo pipefail

web_packages=(
  # the page: Emscripten (with its clang, lld, Binaryen and Node.js), CMake, pkg-config, and
  # the tools that unpack a Debian source package (libjpeg-turbo for the browser)
  emscripten cmake make pkg-config dpkg-dev
  # the page's tests: Chromium, driven from Node.js
  chromium nodejs
)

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
  # the end-to-end matrix's other desktops: two more X window managers (one tiling), two
  # wlroots compositors nested in Xvfb, and the Xwayland that cage will not start without
  fluxbox i3-wm sway cage xwayland
  # references beside radial: start-up, CPU and pace against other viewers; the memory check
  feh nsxiv valgrind
  # the layout check
  clang-format
  # packaging: the package builder's tools and the validators of what is installed
  dpkg-dev file fakeroot desktop-file-utils appstream lintian man-db
  # Windows (scripts/windows.sh): the cross compiler, libjpeg-turbo's SIMD code, the icon,
  # the installer, and Wine to test it all
  g++-mingw-w64-x86-64-posix nasm icoutils nsis wine wine64
  "${web_packages[@]}"
)
if [ "${1:-}" = web ]; then
  packages=("${web_packages[@]}")
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$package")
  fi
done

# npm: Debian's comes as a package of its own; a Node.js from elsewhere (NodeSource's) brings
# its own and conflicts with Debian's package.
if ! command -v npm >/dev/null; then
  missing+=(npm)
fi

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
