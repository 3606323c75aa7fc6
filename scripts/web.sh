#!/usr/bin/env bash
# Builds the page, radial in a browser, with Debian's Emscripten: installs what is missing
# (scripts/setup.sh web), builds libjpeg-turbo for the browser from Debian's source package,
# and writes build-web/index.html with radial.<build>.js and radial.<build>.wasm beside it
# (radial-from-disk.js, the WebAssembly inside it, where the page is opened from disk), the
# manifest, the icons and the service worker: the page opens from disk, or from any static file
# server (no threads, so no cross-origin isolation is needed). Then installs the browser
# driver's packages for the page's tests (npm ci, from the lock file). What is built stays: run
# it again after a change.
#
#   scripts/web.sh
#   python3 -m http.server --bind 127.0.0.1 --directory build-web 8000   # then open
#                                                                        # http://127.0.0.1:8000/
#   scripts/web.sh figures    # builds, then prints the page's figures (about a minute): the
#                             # bytes it transfers, the time to its first frame, its share of a
#                             # core, its start-run period (bench/figures.js)
#
# Everything, Emscripten's cache included, lies in build-web/: removing it starts afresh.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

./scripts/setup.sh web

out="$root/build-web"
jobs=$(nproc)
node=$(command -v node)
mkdir -p "$out"

# Runs a command with its output in a log of its own, shown only when it fails.
quietly() {
  local log="$out/$1.log"
  shift
  if ! "$@" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "web: failed: $* (the whole log: $log)" >&2
    exit 1
  fi
}

# ---- Emscripten, as Debian packages it ------------------------------------------------------
# Debian's Emscripten 3.1.6 needs three things put right, all in a configuration of our own
# (its own, /usr/share/emscripten/.emscripten, read first, then changed):
# - Its cache is read-only and frozen: it ships the system libraries prebuilt, but nothing can
#   be added to its sysroot (libjpeg-turbo goes there) and a library it lacks cannot be built.
#   The cache here is a copy of its sysroot made of links to Debian's files, so nothing is
#   rebuilt, and writable, so anything new lands here, never in /usr.
# - Its JavaScript optimiser needs Debian's acorn, which a Node.js other than Debian's (such
#   as NodeSource's) does not look for in /usr/share/nodejs: Node.js runs with NODE_PATH set.
# - Its output, run by Node.js 18 or later (as CMake's configure checks run it), fetches its
#   WebAssembly by a file path, which Node.js's fetch refuses: the checks' programs compile
#   their WebAssembly synchronously, which reads the file (libjpeg-turbo below).
emscripten="$out/emscripten"
cache="$emscripten/cache"
config="$emscripten/config"
mkdir -p "$emscripten"
cat >"$config.new" <<EOF
exec(open('/usr/share/emscripten/.emscripten').read())
CACHE = '$cache'
FROZEN_CACHE = False
NODE_JS = ['/usr/bin/env', 'NODE_PATH=/usr/share/nodejs', '$node']
EOF
if cmp -s "$config.new" "$config" 2>/dev/null; then
  rm "$config.new"
else
  mv "$config.new" "$config"
  rm -rf "$cache"
fi
export EM_CONFIG="$config"
# Emscripten empties its cache at its next run when its version, its LLVM or its configuration
# has changed: let it, before the cache is looked at.
emcc --check >/dev/null 2>&1 || true
if [ ! -f "$cache/sysroot_install.stamp" ]; then
  rm -rf "$cache"
  mkdir -p "$cache"
  cp -rs /usr/share/emscripten/cache/sysroot "$cache/"
  cp /usr/share/emscripten/cache/sysroot_install.stamp "$cache/"
fi
sysroot="$cache/sysroot"

# ---- libjpeg-turbo for the browser ------------------------------------------------------------
# Debian's source package, built with Emscripten: the TurboJPEG library alone, without SIMD
# (Debian's Emscripten has no WebAssembly SIMD build of it), installed under the sysroot's
# local/, where the page's build finds it through its pkg-config file.
turbojpeg="$sysroot/local"
if [ ! -f "$turbojpeg/lib/libturbojpeg.a" ]; then
  echo "web: building libjpeg-turbo for the browser" >&2
  source_tree=$(scripts/debian_source.sh libjpeg-turbo "$out/sources" 2>"$out/sources.log") ||
    { cat "$out/sources.log" >&2; exit 1; }
  quietly libjpeg-turbo-configure emcmake cmake -S "$source_tree" -B "$out/libjpeg-turbo" \
    -DCMAKE_BUILD_TYPE=Release -DENABLE_SHARED=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=ON \
    -DWITH_JAVA=OFF -DWITH_ARITH_ENC=OFF -DWITH_ARITH_DEC=OFF \
    -DCMAKE_INSTALL_PREFIX="$turbojpeg" -DCMAKE_CROSSCOMPILING_EMULATOR="$node" \
    -DCMAKE_POLICY_DEFAULT_CMP0056=NEW -DCMAKE_EXE_LINKER_FLAGS=-sWASM_ASYNC_COMPILATION=0
  quietly libjpeg-turbo-build cmake --build "$out/libjpeg-turbo" -j"$jobs" \
    --target turbojpeg-static
  install -D -m 644 "$source_tree/turbojpeg.h" "$turbojpeg/include/turbojpeg.h"
  install -D -m 644 "$out/libjpeg-turbo/pkgscripts/libturbojpeg.pc" \
    "$turbojpeg/lib/pkgconfig/libturbojpeg.pc"
  install -D -m 644 "$out/libjpeg-turbo/libturbojpeg.a" "$turbojpeg/lib/libturbojpeg.a"
fi

# ---- The page ---------------------------------------------------------------------------------
echo "web: building the page" >&2
quietly page-configure emcmake cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$node"
quietly page-build cmake --build "$out" -j"$jobs"

# ---- The browser driver's packages, for the page's tests ------------------------------------
driver="$out/driver"
mkdir -p "$driver"
if ! cmp -s tests/e2e/browser/package-lock.json "$driver/package-lock.json" ||
  [ ! -d "$driver/node_modules/puppeteer-core" ]; then
  echo "web: installing the browser driver's packages" >&2
  cp tests/e2e/browser/package.json tests/e2e/browser/package-lock.json tests/e2e/browser/.npmrc \
    "$driver/"
  quietly npm-ci sh -c "cd '$driver' && npm ci --no-audit --no-fund"
fi

echo "web: the page is $out/index.html" >&2

if [ "${1:-}" = figures ]; then
  NODE_PATH="$driver/node_modules" node bench/figures.js "$out"
fi
