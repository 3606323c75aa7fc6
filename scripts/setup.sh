#!/usr/bin/env bash
# Installs the Debian packages that are missing for the groups asked for; does nothing when all
# is there; safe to run again. Runs apt-get as root, through sudo when not root.
#
#   scripts/setup.sh run        building and running radial (./run.sh)
#   scripts/setup.sh wayland    with run, on a Wayland desktop: the window's title bar
#   scripts/setup.sh preview    with run, where there is no display: the virtual X server the
#                               preview runs radial on, and the GIF it writes (./run.sh)
#   scripts/setup.sh test       the Linux tests: GoogleTest, GMock, Google Benchmark, the
#                               desktops of the end-to-end matrix, the layout check, packaging
#   scripts/setup.sh windows    the Windows build (mingw-w64), its installer and Wine
#   scripts/setup.sh web        the page (Emscripten) and the browsers its tests drive
#   scripts/setup.sh all        every group (./test.sh)
set -euo pipefail

declare -A groups
# run: the compiler and CMake; the window and input through SDL, with Xlib and
# libwayland-client on SDL's own connections; libjpeg-turbo, the frames' decoder (and the frame
# renderer's encoder); the build reads the window icon's PNG.
groups[run]="
  build-essential cmake pkg-config
  libsdl2-dev libx11-dev libwayland-dev
  libturbojpeg0-dev libjpeg62-turbo-dev libpng-dev
"
# wayland: with run, on a Wayland desktop: the title bar libdecor draws round the window where
# the compositor draws none (GNOME's), with its close box.
groups[wayland]="
  libdecor-0-plugin-1-cairo
"
# preview: the virtual X server and its authority, xdotool to park its pointer, ImageMagick to
# write the GIF.
groups[preview]="
  xvfb xauth xdotool imagemagick
"
# test: the test and benchmark libraries; the virtual X server, real input (xdotool), its tools
# and a high-density desktop's X resources (xrdb); the X window managers of the matrix (one
# tiling) and wmctrl; the Wayland compositors nested in Xvfb, the title bars libdecor draws
# and the Xwayland cage will not start without; other viewers beside radial in the benchmarks
# and the memory check; the layout check; the package's builder and validators.
groups[test]="
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils x11-apps imagemagick x11-xserver-utils
  openbox wmctrl fluxbox i3-wm
  weston libdecor-0-plugin-1-cairo sway cage xwayland
  feh nsxiv valgrind
  clang-format
  dpkg-dev file fakeroot desktop-file-utils appstream lintian man-db
"
# windows: the cross compiler with POSIX threads, libjpeg-turbo's SIMD code and the tools that
# unpack its Debian source package; the icon from the PNGs, the installer, GoogleTest's
# sources; Wine on a virtual X server, driven and watched as on Linux.
groups[windows]="
  cmake g++-mingw-w64-x86-64-posix nasm dpkg-dev
  icoutils nsis googletest
  wine wine64 xvfb xauth x11-utils xdotool openbox wmctrl
"
# web: Emscripten with its clang, lld, Binaryen and Node.js, and the tools that unpack a Debian
# source package; the three browser engines the page's tests drive (npm: below), with the
# virtual X server WebKitGTK's MiniBrowser needs (it has no headless mode); ImageMagick for the
# animated GIF the page's figures compare it with.
groups[web]="
  emscripten cmake make pkg-config dpkg-dev
  chromium firefox-esr webkit2gtk-driver xvfb xauth imagemagick
"

if [ $# -eq 0 ]; then
  echo "usage: scripts/setup.sh run|wayland|preview|test|windows|web|all ..." >&2
  exit 2
fi
wanted=()
for group in "$@"; do
  if [ "$group" = all ]; then
    wanted+=(run test windows web)
  elif [ -n "${groups[$group]+set}" ]; then
    wanted+=("$group")
  else
    echo "setup: no group \"$group\" (run, wayland, preview, test, windows, web, all)" >&2
    exit 2
  fi
done

missing=()
for group in "${wanted[@]}"; do
  for package in ${groups[$group]}; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
      case " ${missing[*]} " in *" $package "*) ;; *) missing+=("$package") ;; esac
    fi
  done
  # npm, for the browser driver: Debian's comes as a package of its own; a Node.js from
  # elsewhere (NodeSource's) brings its own and conflicts with Debian's package.
  if [ "$group" = web ] && ! command -v npm >/dev/null; then
    case " ${missing[*]} " in *" npm "*) ;; *) missing+=(npm) ;; esac
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup (${wanted[*]}): installing ${missing[*]}" >&2
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
