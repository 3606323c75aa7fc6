#!/usr/bin/env bash
# Runs radial under a private Xvfb for a few seconds, captures its window, and writes the
# distinct pictures it showed, in order, as an animated GIF at the program's pace.
#
#   scripts/preview.sh <radial binary> <output.gif> [seconds]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
program=$1
output=$2
seconds=${3:-4}
session_name=preview
source "$root/scripts/x_session.sh"

[ -x "$program" ] || fail "no program at $program (build it first)"
start_x_server
start_program "$program"

# Capture as fast as the capture allows; keep a picture only when it differs from the last.
end=$((SECONDS + seconds))
count=0
last_sum=""
while [ $SECONDS -lt $end ]; do
  import -silent -window "$window" "$work/shot.ppm" 2>/dev/null || fail "cannot capture the window"
  sum=$(md5sum <"$work/shot.ppm")
  if [ "$sum" != "$last_sum" ]; then
    count=$((count + 1))
    mv "$work/shot.ppm" "$work/$(printf 'shot%04d' "$count").ppm"
    last_sum=$sum
  fi
done
end_with_escape
[ "$status" -eq 0 ] || fail "the program ended with status $status"
[ "$count" -gt 0 ] || fail "captured nothing"

# The start run shows ten frames a second: 10 hundredths of a second each.
convert -delay 10 -loop 0 "$work"/shot*.ppm "$output"
echo "preview: $count pictures of the running window written to $output" >&2
