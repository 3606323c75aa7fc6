# Sourced by scripts/memcheck.sh and scripts/soak.sh: a private Xvfb, the program started on it
# (under a wrapper such as valgrind, or none), its window, and the clean-up on exit. Sets
# $DISPLAY, $program_pid and $window; $work is a private temporary folder.

caption="Harrowmeredustfield Vandemoorquisthalbergens      USE: + - / * mouse       ESC to Quit"
limit=${RADIAL_WAIT_LIMIT:-300}  # seconds for any one wait: generous, for slow runs

work=$(mktemp -d "${TMPDIR:-/tmp}/radial-session.XXXXXX")
xvfb_pid=""
program_pid=""
window=""
session_cleanup() {
  if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then kill -KILL "$program_pid"; fi
  if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then kill "$xvfb_pid"; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap session_cleanup EXIT

# The calling script names itself in $session_name and may add to the report in
# session_report (called by fail).
session_report() { :; }
fail() {
  echo "$session_name: $*" >&2
  session_report >&2
  exit 1
}

# until_true <what> <command...>: polls the command until it succeeds, up to the limit.
until_true() {
  local what=$1
  shift
  local deadline=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "gave up waiting for $what"
    sleep 0.05
  done
}

# start_x_server: a private Xvfb on a free display, and the environment for its clients.
start_x_server() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" \
    2>"$work/xvfb.log" &
  xvfb_pid=$!
  until_true "Xvfb to name its display" test -s "$work/display"
  export DISPLAY=":$(head -n1 "$work/display")"
  unset SDL_VIDEODRIVER WAYLAND_DISPLAY XAUTHORITY
  export RADIAL_NO_MESSAGE_BOX=1
  # No session bus, as on CI: SDL's D-Bus start-up then takes libdbus's autolaunch path,
  # the same wherever this runs.
  unset DBUS_SESSION_BUS_ADDRESS
  xdotool mousemove --sync 0 0  # away from where the window will show
}

window_of_program() {
  window=$(xdotool search --onlyvisible --name '^Harrowmeredustfield ' 2>/dev/null | head -n1)
  [ -n "$window" ] && [ "$(xdotool getwindowname "$window")" = "$caption" ]
}

# start_program <command...>: starts it in the background, output in $work, and waits for
# its window.
start_program() {
  "$@" >"$work/stdout" 2>"$work/stderr" &
  program_pid=$!
  until_true "the window" window_of_program
}

alive() { kill -0 "$program_pid" 2>/dev/null; }

# end_with_escape: Escape, then the program's exit status in $status.
end_with_escape() {
  xdotool key Escape
  until_true "the program to end after Escape" sh -c "! kill -0 $program_pid 2>/dev/null"
  status=0
  wait "$program_pid" || status=$?
  program_pid=""
}

# What the client area shows, as a checksum; empty while it cannot be captured.
shot() {
  rm -f "$work/shot.rgb"
  if import -silent -window "$window" "rgb:$work/shot.rgb" 2>/dev/null && [ -s "$work/shot.rgb" ]; then
    md5sum <"$work/shot.rgb" | cut -d' ' -f1
  fi
}
