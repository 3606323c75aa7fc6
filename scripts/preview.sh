#!/usr/bin/env bash
# Runs radial under a private Xvfb for a few seconds, captures its window, and writes the
# distinct pictures it showed, in order, as an animated picture at the program's pace (GIF,
# WebP or any format ImageMagick writes, by the output's extension). The X session is the
# end-to-end harness's (radial_x_session, built beside the program).
#
#   scripts/preview.sh <radial binary> <output.gif> [seconds]
#   scripts/preview.sh --turn <radial binary> <output.webp>
#
# --turn keeps one turn of the engine, the twelve frames from the first, as a seamless loop:
# the README's picture is made so (docs/running.webp).
set -euo pipefail

turn=0
if [ "${1:-}" = --turn ]; then
  turn=1
  shift
fi
program=$1
output=$2
seconds=${3:-4}
[ "$turn" -eq 0 ] || seconds=3
session=${RADIAL_X_SESSION:-$(dirname "$program")/radial_x_session}

[ -x "$program" ] || { echo "preview: no program at $program (build it first)" >&2; exit 1; }
[ -x "$session" ] || { echo "preview: no $session (build the radial_x_session target)" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/radial-preview.XXXXXX")
trap 'rm -rf "$work"' EXIT

count=$("$session" record "$program" "$work" "$seconds")
[ "$count" -gt 0 ] || { echo "preview: captured nothing" >&2; exit 1; }

shots=("$work"/shot*.ppm)
if [ "$turn" -eq 1 ]; then
  # The window before its first frame is the form's surface alone, a few flat colours.
  first=0
  while [ "$first" -lt "${#shots[@]}" ] &&
    [ "$(identify -format %k "${shots[$first]}")" -lt 16 ]; do
    first=$((first + 1))
  done
  shots=("${shots[@]:$first:12}")
  [ "${#shots[@]}" -eq 12 ] || { echo "preview: fewer than twelve frames captured" >&2; exit 1; }
  count=12
fi

# The start run shows ten frames a second: 10 hundredths of a second each.
convert -delay 10 -loop 0 "${shots[@]}" -quality 70 "$output"
echo "preview: $count pictures of the running window written to $output" >&2
