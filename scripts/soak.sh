#!/usr/bin/env bash
# Soak: ten minutes (RADIAL_SOAK_SECONDS) of random input against the real program in a
# private Xvfb: keys (never Escape), pointer moves and now and then a click, in bursts. Fails
# when the program dies, prints anything, or its resident memory grows by more than 1 MB from
# the end of the warm-up; ends it with Escape, which must end it with status 0. Not part of
# the tests: run it by hand.
#
#   scripts/soak.sh [program]      (default: build/radial)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/radial}
seconds=${RADIAL_SOAK_SECONDS:-600}
warm_up_seconds=${RADIAL_SOAK_WARM_UP_SECONDS:-30}
allowed_growth_kb=1024
session_name=soak
source "$root/scripts/x_session.sh"

session_report() {
  [ -s "$work/stderr" ] && { echo "the program printed:"; cat "$work/stderr"; }
  [ -s "$work/rss.log" ] && { echo "resident memory (seconds, kB):"; cat "$work/rss.log"; }
  return 0
}

[ -x "$program" ] || fail "no program at $program (build it first)"
start_x_server
start_program "$program"

resident_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$program_pid/status" 2>/dev/null; }

keys=(plus minus asterisk slash KP_Add KP_Subtract KP_Multiply KP_Divide
      space a z 5 Return Tab equal BackSpace Left Shift_L)
# One burst: some keys, some pointer moves over the window, and one click in four bursts.
# Clicks stay at least a burst apart, so no two of them make a double-click.
burst() {
  local arguments=(key --delay 0)
  for _ in $(seq $((RANDOM % 40 + 1))); do arguments+=("${keys[RANDOM % ${#keys[@]}]}"); done
  xdotool "${arguments[@]}"
  arguments=()
  for _ in $(seq $((RANDOM % 60 + 1))); do
    arguments+=(mousemove --window "$window" $((RANDOM % 512)) $((RANDOM % 384)))
  done
  xdotool "${arguments[@]}"
  if [ $((RANDOM % 4)) -eq 0 ]; then xdotool click 1; fi
}

check() {
  alive || fail "the program died after $SECONDS s"
  [ ! -s "$work/stderr" ] || fail "the program printed something after $SECONDS s"
}

start=$SECONDS
baseline=""
peak=0
while [ $((SECONDS - start)) -lt "$seconds" ]; do
  burst
  sleep 1  # paces the input; also keeps two clicks further apart than a double-click
  check
  rss=$(resident_kb)
  [ -n "$rss" ] || fail "no resident memory for the program after $SECONDS s"
  echo "$((SECONDS - start)) $rss" >>"$work/rss.log"
  if [ -z "$baseline" ] && [ $((SECONDS - start)) -ge "$warm_up_seconds" ]; then
    baseline=$rss
    echo "soak: warmed up; resident memory $baseline kB"
  fi
  if [ -n "$baseline" ]; then
    [ "$rss" -gt "$peak" ] && peak=$rss
    [ $((rss - baseline)) -le "$allowed_growth_kb" ] ||
      fail "resident memory grew from $baseline kB to $rss kB"
  fi
done
[ -n "$baseline" ] || fail "the run ended before the warm-up did; give it more than $warm_up_seconds s"

end_with_escape
[ "$status" -eq 0 ] || fail "Escape ended the program with status $status"
check_output=$(cat "$work/stderr")
[ -z "$check_output" ] || fail "the program printed: $check_output"
echo "soak: $seconds s of random input; resident memory $baseline kB after the warm-up, at most $peak kB"
