#!/usr/bin/env bash
# Checks that radial installs like a desktop program: installs the build into a temporary
# DESTDIR and checks the layout with the desktop's own validators (desktop-file-validate,
# appstreamcli, man), then builds the Debian package with CPack and checks it with lintian.
#   check_package.sh BUILD_DIR        (radial built there; run by CTest, label `package`)
set -euo pipefail

build=$(cd "$1" && pwd)
id=io.github.radial.Radial
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"  # lintian may run as another user below and must read the package

fail() {
  echo "package check: $*" >&2
  exit 1
}

# ---- The installed layout --------------------------------------------------------------------
DESTDIR="$work/root" cmake --install "$build" --prefix /usr >/dev/null
usr="$work/root/usr"
for file in bin/radial "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
  share/man/man1/radial.1.gz share/doc/radial/copyright share/doc/radial/changelog.Debian.gz; do
  [ -f "$usr/$file" ] || fail "$file is not installed"
done
[ -x "$usr/bin/radial" ] || fail "bin/radial is not executable"
for size in 16 32 48 64 128 256; do
  icon="$usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  case "$(file -b "$icon")" in
    "PNG image data, $size x $size, 8-bit/color RGBA"*) ;;
    *) fail "$icon is not a $size x $size RGBA PNG: $(file -b "$icon")" ;;
  esac
done

desktop="$usr/share/applications/$id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
for line in Exec=radial "Icon=$id" "StartupWMClass=$id"; do
  grep -qx "$line" "$desktop" || fail "the desktop entry lacks $line"
done
# The launcher's context menu: one action for each view other than the default, each starting
# the program in its view.
desktop_actions() {
  grep -qx 'Actions=parallel;red-cyan;flat;' "$1" || fail "$1 lists no views as actions"
  local action name
  for action in "parallel:Parallel viewing" "red-cyan:Red-cyan glasses" "flat:Flat"; do
    name=${action#*:}
    action=${action%%:*}
    sed -n "/^\[Desktop Action $action\]\$/,/^\[/p" "$1" >"$work/action.txt"
    grep -qx "Name=$name" "$work/action.txt" || fail "$1: the action $action is not named $name"
    grep -qx "Exec=env RADIAL_VIEW=$action radial" "$work/action.txt" ||
      fail "$1: the action $action does not start radial in that view"
  done
}
desktop_actions "$desktop"

appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" >"$work/appstream.txt" 2>&1 ||
  fail "appstreamcli rejects the metainfo file: $(cat "$work/appstream.txt")"

# man writes groff's warnings to stderr; the page must render without any.
MANWIDTH=80 man --warnings -l "$usr/share/man/man1/radial.1.gz" >"$work/man.txt" 2>"$work/man-warnings.txt" ||
  fail "man cannot render the page: $(cat "$work/man-warnings.txt")"
[ ! -s "$work/man-warnings.txt" ] || fail "the manual page renders with warnings: $(cat "$work/man-warnings.txt")"
for section in NAME SYNOPSIS DESCRIPTION CONTROLS "STEREO VIEWING" ENVIRONMENT "EXIT STATUS" FILES; do
  grep -qx "$section" "$work/man.txt" || fail "the manual page has no $section section"
done

head -n 1 "$usr/share/doc/radial/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"

# ---- The Debian package ----------------------------------------------------------------------
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.txt" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.txt")"
version=$(sed -n 's/^radial (\([^)]*\)).*/\1/p;q' "$(dirname "$0")/../../data/changelog")
deb="$work/package/radial_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no package named $(basename "$deb"): $(ls "$work/package")"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not the changelog's $version"
[ "$(dpkg-deb -f "$deb" Section)" = graphics ] || fail "the package's section is not graphics"
dpkg-deb -f "$deb" Depends | grep -q 'libsdl2-2.0-0' || fail "the dependencies do not name SDL2"
dpkg-deb -f "$deb" Recommends | grep -q 'libdecor-0-plugin-1-cairo' || fail "libdecor's plugin is not recommended"
dpkg-deb -x "$deb" "$work/unpacked"
packaged_desktop="$work/unpacked/usr/share/applications/$id.desktop"
desktop-file-validate "$packaged_desktop" || fail "desktop-file-validate rejects the package's entry"
desktop_actions "$packaged_desktop"
case "$(file -b "$work/unpacked/usr/bin/radial")" in
  *", stripped"*) ;;
  *) fail "the packaged binary is not stripped" ;;
esac

# lintian warns when run as root; as root it runs as nobody instead, where that user exists.
as_user=()
if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1 && command -v setpriv >/dev/null; then
  mkdir -m 777 "$work/home"
  chmod -R a+rX "$work/package"  # whatever the umask was
  as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups env HOME="$work/home")
fi
# initial-upload-closes-no-bugs asks the first upload to Debian to close its request-for-package
# bug; this package is not uploaded to Debian.
if ! "${as_user[@]}" lintian --fail-on error,warning --suppress-tags initial-upload-closes-no-bugs \
  "$deb" >"$work/lintian.txt" 2>&1; then
  fail "lintian: $(cat "$work/lintian.txt")"
fi
echo "package check: $(basename "$deb") and its installed layout pass"
