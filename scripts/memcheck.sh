#!/usr/bin/env bash
# Runs the real program under valgrind's memcheck inside a private Xvfb through a scripted
# session (keys, pointer moves, manual mode by a click, Escape) and fails on any invalid
# read or write, any other memcheck error, or memory definitely lost in radial's own code.
# What the libraries keep or leave is suppressed in tests/e2e/valgrind.supp, each with why.
#
#   scripts/memcheck.sh [program]      (default: build/radial)
#
# Under valgrind the program is many times slower: every step waits for what the screen
# shows to change, with a generous limit, never for a fixed time. Takes some 10 to 30 s.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/radial}
session_name=memcheck
source "$root/scripts/x_session.sh"

session_report() {
  if [ -s "$work/valgrind.log" ]; then
    echo "valgrind's log:"
    cat "$work/valgrind.log"
  fi
}

[ -x "$program" ] || fail "no program at $program (build it first)"
command -v valgrind >/dev/null || fail "valgrind is not installed (scripts/setup.sh)"

start_x_server
# The program links its C++ run time in: somalloc=NONE makes memcheck watch the operator new
# and delete inside the program too, not only those of a shared libstdc++.
start_program valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite \
  --errors-for-leak-kinds=definite --error-exitcode=99 --track-origins=yes \
  --soname-synonyms=somalloc=NONE \
  --suppressions="$root/tests/e2e/valgrind.supp" --gen-suppressions=all --num-callers=30 \
  --log-file="$work/valgrind.log" "$program"

# Waits until the client area shows something else than it did before.
changed_since() {
  local now
  now=$(shot)
  [ -n "$now" ] && [ "$now" != "$1" ]
}
# act <command...>: does it, then waits for the screen to change.
act() {
  local before
  before=$(shot)
  "$@"
  until_true "the screen to change after: $*" changed_since "$before"
  alive || fail "the program died after: $*"
}

# The start run ticks.
act true
# The keyboard: runs, stops, steps, the keypad, and keys that are no command.
act xdotool key plus
act xdotool key minus
xdotool key asterisk space a 7 Return Tab equal
act xdotool key asterisk
act xdotool key slash
act xdotool key KP_Add
act xdotool key KP_Multiply KP_Multiply
act xdotool key KP_Subtract
# The pointer sets the pace, then a click switches to manual mode: moves step the frames.
act xdotool mousemove --sync --window "$window" 400 300
act xdotool mousemove --sync --window "$window" 3 3
xdotool click 1
act xdotool mousemove --sync --window "$window" 200 100
act xdotool mousemove --sync --window "$window" 200 250
act xdotool mousemove --sync --window "$window" 200 40
xdotool click 1  # back to normal mode: the run of before goes on
act true

end_with_escape
[ ! -s "$work/stderr" ] || fail "the program printed: $(cat "$work/stderr")"
case $status in
  0) ;;
  99) fail "memcheck found errors" ;;
  *) fail "the program ended with status $status" ;;
esac
# The log holds a summary for the program and one for each process it forked.
grep -q "ERROR SUMMARY: 0 errors" "$work/valgrind.log" || fail "no clean summary in the log"
if grep -q "ERROR SUMMARY: [1-9]" "$work/valgrind.log"; then fail "memcheck found errors"; fi
echo "memcheck: clean"
sed -n '/HEAP SUMMARY/,$p' "$work/valgrind.log"
