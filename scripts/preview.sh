#!/usr/bin/env bash
# Runs radial under a private Xvfb for a few seconds, captures its window, and writes the
# distinct pictures it showed, in order, as an animated GIF at the program's pace. The X
# session is the end-to-end harness's (radial_x_session, built beside the program).
#
#   scripts/preview.sh <radial binary> <output.gif> [seconds]
set -euo pipefail

program=$1
output=$2
seconds=${3:-4}
session=${RADIAL_X_SESSION:-$(dirname "$program")/radial_x_session}

[ -x "$program" ] || { echo "preview: no program at $program (build it first)" >&2; exit 1; }
[ -x "$session" ] || { echo "preview: no $session (build the radial_x_session target)" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/radial-preview.XXXXXX")
trap 'rm -rf "$work"' EXIT

count=$("$session" record "$program" "$work" "$seconds")
[ "$count" -gt 0 ] || { echo "preview: captured nothing" >&2; exit 1; }

# The start run shows ten frames a second: 10 hundredths of a second each.
convert -delay 10 -loop 0 "$work"/shot*.ppm "$output"
echo "preview: $count pictures of the running window written to $output" >&2
