#!/usr/bin/env bash
# Builds the benchmarks of bench/ in Release (build-bench), runs them all and prints one table:
# start-up and memory against feh, the cost of a tick and of showing a frame, frames a second
# against a bare SDL loop, and the pace of the start run. Takes a few minutes. Assumes
# ./scripts/setup.sh has run. The machine should be otherwise idle: the figures are medians of
# alternating runs, but a busy machine still widens the spread.
#
#   scripts/bench.sh            everything
#   BENCH_ROUNDS=5 scripts/bench.sh    fewer alternating rounds (default 10)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-bench"
rounds="${BENCH_ROUNDS:-10}"

echo "bench: building $build (Release)" >&2
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DRADIAL_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target radial tick_bench show_bench fps_bench pace_bench \
  startup_bench radial_x_session >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# ---- A private X server for the benchmarks that show a window -------------------------------
# startup_bench starts its own through the harness; the others run on one each, started by the
# harness's command (radial_x_session run), with the environment the end-to-end tests use.
on_x() {
  "$build/radial_x_session" run --screen 1280x1024 -- "$@"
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
echo "bench: the pace of the start run, 100 ticks" >&2
on_x "$build/bench/pace_bench" 100 >>"$figures"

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
  # Showing a frame on Wayland: show_bench as a client of a weston on this script's Xvfb
  # (weston ends with its X server, should this script stop early).
  mkdir -m 0700 "$work/wayland-runtime"
  XDG_RUNTIME_DIR="$work/wayland-runtime" DISPLAY="$x_display" weston --backend=x11-backend.so \
    --socket=radial-bench --no-config --idle-time=0 --width=800 --height=600 \
    >"$work/weston.log" 2>&1 &
  weston_pid=$!
  for _ in $(seq 300); do
    [ -S "$work/wayland-runtime/radial-bench" ] && break
    sleep 0.1
  done
  echo "bench: showing a frame through SDL on Wayland" >&2
  google_medians "wayland_" env -u DISPLAY XDG_RUNTIME_DIR="$work/wayland-runtime" \
    WAYLAND_DISPLAY=radial-bench SDL_VIDEODRIVER=wayland RADIAL_NO_MESSAGE_BOX=1 \
    "$build/bench/show_bench"
  kill "$weston_pid" 2>/dev/null || true
  wait "$weston_pid" 2>/dev/null || true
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
    deviation = value["pace_deviation_percent"]
    row("start-run period over 100 ticks (median)",
        sprintf("%.3f ms", value["pace_period_ms"]), sprintf("%.3f ms", value["pace_expected_ms"]),
        sprintf("%+.3f %% (within 1 %%)", deviation), verdict(deviation <= 1 && deviation >= -1))
    row("start-run spread, p99 - median",
        sprintf("%.3f ms", value["pace_spread_ms"]), "", "< 1 ms, idle machine",
        verdict(value["pace_spread_ms"] < 1.0))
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
    row("  Wayland, SDL default renderer", sprintf("%.1f ms", value["startup_wayland_ms"]),
        sprintf("%.2f", value["startup_wayland_ratio"]))
    row("  Wayland, OpenGL ES 2 renderer", sprintf("%.1f ms", value["startup_wayland_opengles2_ms"]),
        sprintf("%.2f", value["startup_wayland_opengles2_ratio"]))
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
