#!/usr/bin/env bash
# Fetches and unpacks one Debian source package, for the platforms Debian builds no binary of
# (libjpeg-turbo for Windows and for the browser). The sources come from this machine's own
# apt sources: their "deb" entries are copied as "deb-src" into a private sources list with a
# private package index, so the system's sources and indexes stay untouched and no mirror is
# named anywhere but in the machine's own configuration. Does nothing when the folder already
# holds the unpacked package.
#
#   scripts/debian_source.sh <source package> <folder>
#
# Prints the unpacked source tree's path (<folder>/<package>-<upstream version>) on stdout.
set -euo pipefail

package=${1:?usage: debian_source.sh <source package> <folder>}
folder=${2:?usage: debian_source.sh <source package> <folder>}
mkdir -p "$folder"
folder=$(cd "$folder" && pwd)

existing=$(find "$folder" -mindepth 1 -maxdepth 1 -type d -name "$package-*" -print -quit)
if [ -n "$existing" ] && [ -f "$existing/.radial-unpacked" ]; then
  echo "$existing"
  exit 0
fi

command -v dpkg-source >/dev/null ||
  { echo "debian_source: dpkg-source is missing (Debian's dpkg-dev; scripts/setup.sh installs it)" >&2; exit 1; }

state="$folder/apt"
rm -rf "$state"
mkdir -p "$state/sources.list.d" "$state/lists/partial" "$state/cache/archives/partial"

# The machine's "deb" entries, in either format, as "deb-src".
found=0
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$list" ] || continue
  if grep -qE '^[[:space:]]*deb[[:space:]]' "$list"; then
    sed -n -E 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' "$list" >>"$state/sources.list.d/radial.list"
    found=1
  fi
done
for sources in /etc/apt/sources.list.d/*.sources; do
  [ -f "$sources" ] || continue
  if grep -qE '^Types:.*\bdeb\b' "$sources"; then
    sed -E 's/^Types:.*$/Types: deb-src/' "$sources" >"$state/sources.list.d/$(basename "$sources")"
    found=1
  fi
done
[ "$found" -eq 1 ] || { echo "debian_source: this machine has no apt sources to take deb-src entries from" >&2; exit 1; }

apt_options=(
  -o "Dir::Etc::SourceList=$state/none.list"
  -o "Dir::Etc::SourceParts=$state/sources.list.d"
  -o "Dir::State::Lists=$state/lists"
  -o "Dir::Cache=$state/cache"
  -o "APT::Sandbox::User=root"
  -o "Debug::NoLocking=1"
)
touch "$state/none.list"
echo "debian_source: fetching the source package $package" >&2
apt-get "${apt_options[@]}" -qq update >&2
(cd "$folder" && apt-get "${apt_options[@]}" -qq source --download-only "$package" >&2)

dsc=$(find "$folder" -maxdepth 1 -name "${package}_*.dsc" -print -quit)
[ -n "$dsc" ] || { echo "debian_source: apt-get fetched no ${package}_*.dsc" >&2; exit 1; }
(cd "$folder" && dpkg-source --no-check -x "$(basename "$dsc")" >&2)
tree=$(find "$folder" -mindepth 1 -maxdepth 1 -type d -name "$package-*" -print -quit)
[ -n "$tree" ] || { echo "debian_source: $dsc unpacked into no $package-* folder" >&2; exit 1; }
touch "$tree/.radial-unpacked"
rm -rf "$state"
echo "$tree"
