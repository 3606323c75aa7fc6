#!/usr/bin/env bash
# Runs radial under a private Xvfb for a few seconds, captures its window, and writes the
# distinct pictures it showed, in order, as an animated GIF at the program's pace.
# Usage: scripts/preview.sh <radial binary> <output.gif> [seconds]
set -euo pipefail

program=$1
output=$2
seconds=${3:-4}

workdir=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$workdir"
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it to the pipe.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 30 -u "$display_fd" display_number
export DISPLAY=":$display_number"

"$program" &
program_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name 'ESC to Quit' | head -n 1)

# Capture as fast as the capture allows; keep each picture only when it differs from the last.
end=$((SECONDS + seconds))
count=0
last_sum=""
while [ $SECONDS -lt $end ]; do
  xwd -silent -id "$window" > "$workdir/shot.xwd" || break
  sum=$(tail -c 786432 "$workdir/shot.xwd" | md5sum)
  if [ "$sum" != "$last_sum" ]; then
    count=$((count + 1))
    mv "$workdir/shot.xwd" "$workdir/$(printf 'frame%04d' "$count").xwd"
    last_sum=$sum
  fi
done

xdotool key --window "$window" Escape 2>/dev/null || true
wait "$program_pid" 2>/dev/null || true
program_pid=""

if [ "$count" -eq 0 ]; then
  echo "preview: captured nothing" >&2
  exit 1
fi
# The start run shows ten frames a second: 10 hundredths of a second each.
convert -delay 10 -loop 0 "$workdir"/frame*.xwd "$output"
echo "preview: $count pictures of the running window written to $output" >&2
