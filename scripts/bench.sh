#!/usr/bin/env bash
# Builds the benchmarks of bench/ in Release (build-bench), runs them all and prints one table:
# start-up and memory against feh, the cost of a tick and of showing a frame, frames a second
# against a bare SDL loop, the pace and the share of a processor in the player's states (the
# latter against feh and nsxiv), how soon a key's step is seen, and how late the pause's sleep
# wakes. Takes a few minutes. Assumes
# ./scripts/setup.sh has run. The machine should be otherwise idle: the figures are medians of
# alternating runs, but a busy machine still widens the spread.
#
#   scripts/bench.sh            everything
#   BENCH_ROUNDS=5 scripts/bench.sh    fewer alternating rounds (default 10)
#   BENCH_CPU_ROUNDS=1 scripts/bench.sh   fewer rounds of the 5 s processor spans (default 3)
#   BENCH_BEFORE=/path/to/older/radial scripts/bench.sh
#                               the processor spans and the key's step also for an older build,
#                               alternating with this one (the spans on X and on Wayland)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-bench"
rounds="${BENCH_ROUNDS:-10}"
cpu_rounds="${BENCH_CPU_ROUNDS:-3}"
before="${BENCH_BEFORE:-}"

echo "bench: building $build (Release)" >&2
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DRADIAL_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target radial tick_bench show_bench fps_bench pace_bench \
  startup_bench cpu_bench key_bench sleep_bench radial_x_session >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# ---- A private X server for the benchmarks that show a window -------------------------------
# startup_bench starts its own through the harness; the others run on one each, started by the
# harness's command (radial_x_session run), with the environment the end-to-end tests use.
on_x() {
  "$build/radial_x_session" run --screen 1280x1024 -- "$@"
}
# The same with the pointer parked in the screen's corner first: Xvfb starts it at the centre,
# where the window shows, and a pointer over the view sets the pace.
on_x_pointer_off() {
  on_x bash -c 'xdotool mousemove --sync 0 0 && exec "$@"' on_x_pointer_off "$@"
}
# On a weston nested in a private Xvfb, as a Wayland client (weston ends with its X server,
# should this script stop early).
on_weston() {
  on_x bash -c '
    runtime=$(mktemp -d) && chmod 0700 "$runtime"
    XDG_RUNTIME_DIR="$runtime" weston --backend=x11-backend.so --socket=radial-bench \
      --no-config --idle-time=0 --width=800 --height=600 >"$runtime/weston.log" 2>&1 &
    weston_pid=$!
    for _ in $(seq 300); do
      [ -S "$runtime/radial-bench" ] && break
      sleep 0.1
    done
    status=0
    env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=radial-bench \
      SDL_VIDEODRIVER=wayland "$@" || status=$?
    kill "$weston_pid" 2>/dev/null
    wait "$weston_pid" 2>/dev/null
    rm -rf "$runtime"
    exit "$status"' on_weston "$@"
}

# ---- Runs ---------------------------------------------------------------------------------
# Each writes "name value" lines into $work/figures.
figures="$work/figures"
: >"$figures"

echo "bench: start-up and memory against feh, $rounds rounds" >&2
"$build/bench/startup_bench" "$rounds" >>"$figures"

# Google Benchmark: the median of 5 repetitions of each, as "bench_<name> <time> <unit>".
google_medians() {
  local prefix="$1"
  shift
  "$@" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.2 --benchmark_format=csv 2>/dev/null |
    awk -F, -v prefix="$prefix" '$1 ~ /_median"$/ {
      name = $1; gsub(/"/, "", name); sub(/_median$/, "", name); sub(/^BM_/, "", name)
      print prefix name, $3, $5 }' >>"$figures"
}
echo "bench: the cost of a tick" >&2
google_medians "tick_" "$build/bench/tick_bench"
echo "bench: showing a frame through SDL (offscreen, then Xvfb)" >&2
google_medians "offscreen_" env SDL_VIDEODRIVER=offscreen "$build/bench/show_bench"
google_medians "x11_" on_x "$build/bench/show_bench"

echo "bench: frames a second with k below 0, $rounds rounds" >&2
on_x "$build/bench/fps_bench" "$rounds" 1 >>"$figures"

# ---- The pause: its pace and its share of a processor in each state ------------------------
pause_benches() {
  echo "bench: how late the pause's sleep wakes" >&2
  "$build/bench/sleep_bench" 200 >>"$figures"
  # pace_bench shows its window in the middle of the screen: the pointer stays off it.
  echo "bench: the pace in each state, slept against spun whole" >&2
  on_x_pointer_off "$build/bench/pace_bench" 100 start 1 >>"$figures"
  on_x_pointer_off "$build/bench/pace_bench" 100 stopped 1 >>"$figures"
  on_x_pointer_off "$build/bench/pace_bench" 200 manual 3 >>"$figures"
  on_x_pointer_off "$build/bench/pace_bench" 1000 centre 3 >>"$figures"
  echo "bench: how soon a key's step is seen at the start pace" >&2
  "$build/bench/key_bench" 20 3 $before >>"$figures"
  # nsxiv plays the twelve frames as one animated GIF of 100 ms frames, made here.
  convert -delay 10 -loop 0 "$root"/frames/frame*.jpg "$work/frames.gif"
  echo "bench: share of a processor over 5 s against feh and nsxiv, $cpu_rounds rounds" >&2
  "$build/bench/cpu_bench" "$work/frames.gif" 5 "$cpu_rounds" $before >>"$figures"
  if command -v weston >/dev/null; then
    echo "bench: share of a processor on Wayland (weston), $cpu_rounds rounds" >&2
    "$build/bench/cpu_bench" --wayland "$work/frames.gif" 5 "$cpu_rounds" $before |
      sed 's/^cpu_/wayland_cpu_/' >>"$figures"
  fi
}
pause_benches

# ---- The window at scale 2 (a high-density screen) ----------------------------------------
# show_bench above already timed ShowChangedFrameScaled/2; frames a second at 2x here, with
# the bare loop drawing through SDL_BlitScaled. Xvfb's 1280 x 1024 holds the 1024 x 768 window.
echo "bench: frames a second at scale 2, $rounds rounds" >&2
on_x "$build/bench/fps_bench" "$rounds" 1 2 >>"$figures"

# ---- Start-up on Wayland -------------------------------------------------------------------
# radial on a weston nested in a private Xvfb, alternated with radial straight on that Xvfb.
wayland_figures="$work/wayland_figures"
if command -v weston >/dev/null; then
  echo "bench: start-up on Wayland (weston) next to X, $rounds rounds" >&2
  "$build/bench/startup_bench" --wayland "$rounds" >"$wayland_figures"
  echo "bench: showing a frame through SDL on Wayland" >&2
  google_medians "wayland_" on_weston "$build/bench/show_bench"
else
  echo "bench: no weston, so no start-up on Wayland" >&2
  : >"$wayland_figures"
fi

# ---- The table ----------------------------------------------------------------------------
awk '
  { value[$1] = $2; unit[$1] = $3 }
  function verdict(ok) { return ok ? "met" : "NOT met" }
  function row(measure, radial, reference, goal, result) {
    printf "%-44s %14s %14s %-22s %s\n", measure, radial, reference, goal, result
  }
  function ns(name) { return sprintf("%.2f ns", value["tick_" name]) }
  function us(prefix, name) { return sprintf("%.1f us", value[prefix name]) }
  END {
    row("measure", "radial", "reference", "ratio / goal", "")
    row("-------", "------", "---------", "------------", "")
    row("start-up to frame 0 on screen (median)",
        sprintf("%.1f ms", value["startup_radial_ms"]), sprintf("%.1f ms feh", value["startup_feh_ms"]),
        sprintf("%.2f (< 1.0)", value["startup_ratio"]), verdict(value["startup_ratio"] < 1.0))
    row("peak resident memory, VmHWM (median)",
        sprintf("%.1f MB", value["memory_radial_kb"] / 1024), sprintf("%.1f MB feh", value["memory_feh_kb"] / 1024),
        sprintf("%.2f (<= 1.5)", value["memory_ratio"]), verdict(value["memory_ratio"] <= 1.5))
    row("MoveFrame, start run", ns("MoveFrame/start_run"), "", "", "")
    row("MoveFrame, taking a run command", ns("MoveFrame/run_forward_command"), "", "", "")
    row("MoveFrame, stopped", ns("MoveFrame/stopped"), "", "", "")
    row("KeyPress \"+\"", ns("KeyPress/plus"), "", "", "")
    row("KeyPress, ignored key", ns("KeyPress/ignored"), "", "", "")
    row("MouseMove, normal mode", ns("MouseMove/normal_mode"), "", "", "")
    row("MouseMove, manual mode", ns("MouseMove/manual_mode"), "", "", "")
    row("Click", ns("Click"), "", "", "")
    row("Form1 tick, k < 0, null platform", ns("Tick"), "", "", "")
    row("show a changed frame (SetPicture+DoEvents)", us("offscreen_", "ShowChangedFrame"),
        us("x11_", "ShowChangedFrame"), "offscreen / Xvfb", "")
    row("pump with the same frame", us("offscreen_", "ShowSameFrame"),
        us("x11_", "ShowSameFrame"), "offscreen / Xvfb", "")
    row("frames a second, k < 0, Xvfb (median)",
        sprintf("%.0f /s", value["fps_radial"]), sprintf("%.0f /s bare", value["fps_bare"]),
        sprintf("%.2f (>= 0.90)", value["fps_ratio"]), verdict(value["fps_ratio"] >= 0.90))
    pause_rows()
  }
  # The pause: pace and processor share in each state (pause_benches).
  function pace_rows(state, label, goal_start) {
    p = "pace_" state "_sleep_"; q = "pace_" state "_spin_"
    deviation = value[p "deviation_percent"]
    row(label ", period (median)", sprintf("%.3f ms", value[p "period_ms"]),
        sprintf("%.3f ms", value[p "expected_ms"]),
        sprintf("%+.3f %%", deviation) (goal_start ? " (within 1 %)" : ""),
        goal_start ? verdict(deviation <= 1 && deviation >= -1) : "")
    row(label ", p99 - median", sprintf("%.3f ms", value[p "spread_ms"]),
        sprintf("%.3f ms spun", value[q "spread_ms"]),
        goal_start ? "< 1 ms, idle machine" : "",
        goal_start ? verdict(value[p "spread_ms"] < 1.0) : "")
    ratio = value[p "period_ms"] / value[q "period_ms"]
    row(label ", period vs spun whole", sprintf("%.3f ms", value[p "period_ms"]),
        sprintf("%.3f ms spun", value[q "period_ms"]), sprintf("%.3f (<= 1.01)", ratio),
        verdict(ratio <= 1.01))
  }
  function cpu_row(state, label, goal) {
    share = value["cpu_radial_" state "_percent"]
    row("CPU share, " label, sprintf("%.2f %%", share),
        sprintf("%.1f/%.1f %% feh/nsxiv", value["cpu_feh_percent"], value["cpu_nsxiv_percent"]),
        goal > 0 ? sprintf("<= %g %% of a core", goal) : "", goal > 0 ? verdict(share <= goal) : "")
  }
  function pause_rows() {
    row("sleep wake-up lateness, 1 ms, slack 1 ns",
        sprintf("%.0f us", value["sleep_1ns_slack_1ms_median_us"]),
        sprintf("%.0f us p99", value["sleep_1ns_slack_1ms_p99_us"]), "median / p99", "")
    row("20 ms pauses with a 500 us spin stretch",
        sprintf("%.0f us late", value["pause_20ms_stretch_500us_median_us"]),
        sprintf("%.2f %% CPU", value["pause_20ms_stretch_500us_cpu_percent"]), "median", "")
    pace_rows("start", "start run", 1)
    pace_rows("stopped", "stopped", 0)
    pace_rows("manual", "manual, still", 0)
    pace_rows("centre", "pointer at centre", 0)
    cpu_row("start", "start run (5 s, median)", 2)
    cpu_row("stopped", "stopped, pointer off", 2)
    cpu_row("manual", "manual, pointer still", 0)
    cpu_row("centre", "pointer at centre", 5)
    cpu_row("bottom_right", "pointer at bottom-right", 5)
    cpu_row("top_left", "pointer on top-left edge", 5)
    cpu_row("manual_moving", "manual, pointer moving", 0)
    cpu_row("minimised", "minimised, pointer pace", value["cpu_radial_start_percent"])
    cpu_before_rows("", "X")
    cpu_before_rows("wayland_", "Wayland")
  }
  # Each state against the build before (BENCH_BEFORE), with the X server's or compositor's
  # share beside it.
  function cpu_before_rows(prefix, where,    n, i, state) {
    if (!((prefix "cpu_radial_start_percent") in value)) return
    print ""
    row("CPU share on " where ": now / before", "radial", "before", "server now / before", "")
    n = split("start stopped manual manual_moving centre bottom_right top_left minimised", states, " ")
    for (i = 1; i <= n; ++i) {
      state = states[i]
      if (!((prefix "cpu_radial_" state "_percent") in value)) continue
      row("  " state, sprintf("%.2f %%", value[prefix "cpu_radial_" state "_percent"]),
          (prefix "cpu_before_" state "_percent") in value ?
            sprintf("%.2f %%", value[prefix "cpu_before_" state "_percent"]) : "",
          sprintf("%.2f / %.2f %%", value[prefix "cpu_radial_" state "_server_percent"],
                  value[prefix "cpu_before_" state "_server_percent"]), "")
    }
  }' "$figures"

# ---- The table at scale 2 -----------------------------------------------------------------
echo
awk '
  { value[$1] = $2 }
  function row(measure, radial, reference, goal) {
    printf "%-44s %14s %14s %s\n", measure, radial, reference, goal
  }
  END {
    row("at scale 2 (1024 x 768)", "radial", "reference", "ratio")
    row("-----------------------", "------", "---------", "-----")
    row("show a changed frame, offscreen / Xvfb",
        sprintf("%.1f us", value["offscreen_ShowChangedFrameScaled/2"]),
        sprintf("%.1f us", value["x11_ShowChangedFrameScaled/2"]), "")
    row("  the same at scale 1", sprintf("%.1f us", value["offscreen_ShowChangedFrame"]),
        sprintf("%.1f us", value["x11_ShowChangedFrame"]), "")
    row("frames a second, k < 0, Xvfb (median)",
        sprintf("%.0f /s", value["fps_radial_2x"]), sprintf("%.0f /s bare", value["fps_bare_2x"]),
        sprintf("%.2f", value["fps_ratio_2x"]))
    row("  2x against 1x, radial", "", "",
        sprintf("%.2f", value["fps_radial_2x"] / value["fps_radial"]))
  }' "$figures"

# ---- The Wayland table ----------------------------------------------------------------------
awk '
  { value[$1] = $2 }
  function row(measure, time, ratio) { printf "%-44s %14s %14s\n", measure, time, ratio }
  END {
    if (!("startup_wayland_ms" in value)) exit
    print ""
    row("start-up, exec to the first frame (median)", "", "ratio to X")
    row("  X11, plain framebuffer, side by side", sprintf("%.1f ms", value["startup_x11_side_by_side_ms"]), "1.00")
    row("  Wayland, own shared-memory buffers", sprintf("%.1f ms", value["startup_wayland_ms"]),
        sprintf("%.2f", value["startup_wayland_ratio"]))
    if ("wayland_ShowChangedFrame" in value)
      row("show a changed frame, X11 / Wayland", sprintf("%.1f us", value["x11_ShowChangedFrame"]),
          sprintf("%.1f us", value["wayland_ShowChangedFrame"]))
  }' "$figures" "$wayland_figures"

# ---- Start-up breakdown -------------------------------------------------------------------
# radial's own marks (RADIAL_STARTUP_TRACE), medians over the same runs as the start-up row;
# decoding runs on a second thread beside SDL's video start and the window, so the parts do
# not add up to the total.
awk '
  { value[$1] = $2 }
  function part(label, name) {
    if (("startup_part_" name "_ms") in value)
      printf "  %-42s %9.2f ms\n", label, value["startup_part_" name "_ms"]
  }
  END {
    print ""
    print "start-up breakdown, radial (median)"
    part("exec to main (loading the libraries)", "exec_to_main")
    part("decoding the twelve frames (2nd thread)", "decoding")
    part("SDL video start (main thread)", "video_start")
    part("the window and its surface", "window")
    part("waiting for the decoding thread", "waiting_for_frames")
    part("showing (mapping) the window", "showing")
    part("first paint", "first_paint")
    part("exec to first paint, as the program marks it", "to_first_paint")
    printf "  %-42s %9.1f ms, feh %.1f ms, ratio %.2f\n", "frame 0 on screen, seen from outside",
      value["startup_radial_ms"], value["startup_feh_ms"], value["startup_ratio"]
  }' "$figures"
