// Start-up and memory of radial against feh, watched from outside under a private Xvfb: the
// time from spawning the program to the first capture of its window that shows frame 0, and
// its peak resident memory (VmHWM) once it runs. The two programs alternate, one run each per
// round, and the medians are printed. radial runs with RADIAL_STARTUP_TRACE set, and the marks
// it writes give the breakdown of its start-up.
//
//   startup_bench [rounds] [radial program]
//   startup_bench --wayland [rounds] [radial program]    radial on weston next to radial on X
#include <turbojpeg.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/statistics.hpp"
#include "tests/e2e/harness/frames.hpp"
#include "tests/e2e/harness/process.hpp"
#include "tests/e2e/harness/wayland.hpp"
#include "tests/e2e/harness/x_server.hpp"
#include "tests/support/decoded_image.hpp"
#include "window/geometry.hpp"

namespace radial::bench {
namespace {

using Clock = std::chrono::steady_clock;
using e2e::Capture;
using e2e::WindowOnScreen;

// Rows of frame 0 compared while polling: a band from the top is cheap to capture every
// half millisecond and shows background and machine, so no blank or half-drawn window
// passes for it. The whole client area is checked once afterwards.
constexpr int kBandRows = 96;
constexpr auto kCaptureInterval = std::chrono::microseconds(500);
// How long each program runs before its peak memory is read: well after its first frame,
// when a program that shows twelve frames has made all of them.
constexpr auto kRunTime = std::chrono::milliseconds(1500);
constexpr auto kLimit = std::chrono::seconds(30);

constexpr char kFehTitle[] = "radial-bench feh";

// How a program shows frame 0: its window's name and where frame pixel (0, 0) lands in it.
struct Contender {
  const char* name;
  std::vector<std::string> argv;
  std::string window_name;
  int frame_left;
  int frame_top;
  bool traced;  // writes radial's start-up marks
};

// ---- The breakdown ------------------------------------------------------------------------
// Start-up marks (window/startup_trace.hpp) in milliseconds since the spawn, by name.
using Marks = std::map<std::string, double>;

// "radial-startup <mark> <ns on CLOCK_MONOTONIC>" lines; steady_clock is CLOCK_MONOTONIC, so
// the spawn time of this process and the marks of the child share one time line.
Marks ParseMarks(const std::string& standard_error, Clock::time_point spawned) {
  const auto spawned_ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(spawned.time_since_epoch()).count();
  Marks marks;
  std::istringstream lines(standard_error);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string tag, mark;
    long long ns = 0;
    if (words >> tag >> mark >> ns && tag == "radial-startup") {
      marks[mark] = static_cast<double>(ns - spawned_ns) / 1e6;
    }
  }
  return marks;
}

// The parts of the breakdown: the time from one mark (or the spawn, "") to another.
struct Part {
  const char* figure;  // printed as startup_part_<figure>_ms
  const char* from;
  const char* to;
};
constexpr Part kParts[] = {
    {"exec_to_main", "", "main"},
    {"decoding", "decoding-started", "frames-decoded"},  // on the second thread
    {"video_start", "main", "video-started"},
    {"window", "video-started", "window-built"},
    {"waiting_for_frames", "window-built", "frames-handed-over"},
    {"showing", "frames-handed-over", "window-shown"},
    {"first_paint", "window-shown", "first-paint"},
    {"to_first_paint", "", "first-paint"},
};

std::optional<double> PartMs(const Marks& marks, const Part& part) {
  const auto to = marks.find(part.to);
  if (to == marks.end()) return std::nullopt;
  if (*part.from == '\0') return to->second;
  const auto from = marks.find(part.from);
  if (from == marks.end()) return std::nullopt;
  return to->second - from->second;
}

struct Sample {
  double startup_ms;
  long peak_kilobytes;
  Marks marks;  // empty unless the contender is traced
};

// Frame 0 as RGB triples, decoded as the harness decodes the frames.
std::vector<unsigned char> DecodeFrameZero(const std::string& path) {
  test_jpeg::RgbImage image;
  try {
    image = test_jpeg::DecodeJpeg(test_jpeg::ReadFile(path));
  } catch (const std::runtime_error& error) {
    throw e2e::HarnessError("cannot decode " + path + ": " + error.what());
  }
  if (image.width != kFrameWidth || image.height != kFrameHeight) {
    throw e2e::HarnessError(path + " is not frame-sized");
  }
  return image.rgb;
}

// Mean absolute difference per channel between the band of frame 0 and the capture.
double BandDifference(const std::vector<unsigned char>& frame_zero, const Capture& capture,
                      const Contender& contender) {
  std::int64_t sum = 0;
  // The frame's columns that the window shows: radial's view clips the last four.
  const int width = std::min(kFrameWidth, capture.width - 2 * contender.frame_left);
  for (int row = 0; row < kBandRows; ++row) {
    for (int column = 0; column < width; ++column) {
      const unsigned char* expected =
          frame_zero.data() + (static_cast<std::size_t>(row) * kFrameWidth + column) * 3;
      const Rgb seen = capture.At(column + contender.frame_left, row + contender.frame_top);
      sum += std::abs(expected[0] - seen.r) + std::abs(expected[1] - seen.g) +
             std::abs(expected[2] - seen.b);
    }
  }
  return static_cast<double>(sum) / (3.0 * width * kBandRows);
}

// The whole client area moved so that frame pixel (0, 0) sits where radial shows it, at
// (2, 2), so the harness can tell which frame any contender shows.
Capture AsRadialPlacesIt(const Capture& capture, const Contender& contender) {
  Capture placed;
  placed.width = kClientWidth;
  placed.height = kClientHeight;
  placed.pixels.assign(static_cast<std::size_t>(kClientWidth) * kClientHeight, Rgb{});
  for (int y = 0; y < kClientHeight; ++y) {
    for (int x = 0; x < kClientWidth; ++x) {
      const int from_x = x - kInnerLeft + contender.frame_left;
      const int from_y = y - kInnerTop + contender.frame_top;
      if (from_x < 0 || from_y < 0 || from_x >= capture.width || from_y >= capture.height) continue;
      placed.pixels[static_cast<std::size_t>(y) * kClientWidth + x] = capture.At(from_x, from_y);
    }
  }
  return placed;
}

std::optional<long> PeakKilobytes(pid_t pid) {
  std::ifstream status_file("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status_file, line);) {
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  }
  return std::nullopt;
}

class Bench {
 public:
  Bench(const e2e::XvfbServer& server, const std::string& frames_dir)
      : x_(server.display_name()),
        frames_(frames_dir),
        frame_zero_(DecodeFrameZero(frames_dir + "/frame00.jpg")),
        environment_(server.ClientEnvironment()) {
    // The session as the caller has it: with no session bus, a program that asks for one
    // pays for the attempt, as it would on such a desktop.
    if (const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
      environment_.Set("DBUS_SESSION_BUS_ADDRESS", bus);
    } else {
      environment_.Unset("DBUS_SESSION_BUS_ADDRESS");
    }
  }

  Sample Run(const Contender& contender) {
    e2e::MapWatcher watcher(x_);
    e2e::Environment environment = environment_;
    if (contender.traced) environment.Set("RADIAL_STARTUP_TRACE", "1");
    const auto spawned = Clock::now();
    e2e::ChildProcess program(contender.argv, environment);

    const XWindowId window = WaitForWindow(watcher, contender);
    const auto deadline = spawned + kLimit;
    // Both windows have the frame's size: radial's client area, feh's window at the
    // picture's own size.
    const int band_height = contender.frame_top + kBandRows;
    std::optional<Clock::time_point> shown;
    while (!shown && Clock::now() < deadline) {
      const std::optional<Capture> band = e2e::CaptureWindow(x_, window, kClientWidth, band_height);
      if (band && BandDifference(frame_zero_, *band, contender) <= e2e::FrameSet::kMatchThreshold) {
        shown = Clock::now();
        break;
      }
      std::this_thread::sleep_for(kCaptureInterval);
    }
    if (!shown) Fail(contender, program, "its window never showed frame 0");

    const std::optional<Capture> whole =
        e2e::CaptureWindow(x_, window, kClientWidth, kClientHeight);
    if (!whole || frames_.Identify(AsRadialPlacesIt(*whole, contender)).frame != 0) {
      Fail(contender, program, "its window showed the top of frame 0 but not the whole of it");
    }

    std::this_thread::sleep_until(spawned + kRunTime);
    const std::optional<long> peak = PeakKilobytes(program.pid());
    if (!peak || !program.Running()) Fail(contender, program, "it ended by itself");
    program.Kill();
    return {std::chrono::duration<double, std::milli>(*shown - spawned).count(), *peak,
            contender.traced ? ParseMarks(program.StandardError(), spawned) : Marks{}};
  }

 private:
  XWindowId WaitForWindow(e2e::MapWatcher& watcher, const Contender& contender) {
    for (;;) {
      const std::optional<XWindowId> mapped = watcher.WaitForMap(kLimit);
      if (!mapped) throw e2e::HarnessError(std::string(contender.name) + " mapped no window");
      if (e2e::WindowName(x_, *mapped) == contender.window_name) return *mapped;
    }
  }

  [[noreturn]] static void Fail(const Contender& contender, e2e::ChildProcess& program,
                                const std::string& what) {
    throw e2e::HarnessError(std::string(contender.name) + ": " + what + "\n" +
                            program.StandardError());
  }

  e2e::XConnection x_;
  e2e::FrameSet frames_;
  std::vector<unsigned char> frame_zero_;
  e2e::Environment environment_;
};

int Run(int rounds, const std::string& program) {
  e2e::XvfbServer server({1280, 1024});
  Bench bench(server, RADIAL_FRAMES_DIR);
  const std::string frame_zero = std::string(RADIAL_FRAMES_DIR) + "/frame00.jpg";
  const Contender radial{"radial", {program}, kCaption, kInnerLeft, kInnerTop, true};
  // At its own size at once: no window decorations, no menus, no background file.
  const Contender feh{"feh",
                      {"feh", "--no-fehbg", "--borderless", "--no-menus", "--image-bg", "black",
                       "--title", kFehTitle, frame_zero},
                      kFehTitle,
                      0,
                      0,
                      false};

  std::vector<double> radial_ms, feh_ms, radial_kb, feh_kb;
  std::map<std::string, std::vector<double>> part_ms;
  for (int round = 0; round < rounds; ++round) {
    // Who goes first alternates too, so neither always follows the other's exit.
    const bool radial_first = round % 2 == 0;
    for (int turn = 0; turn < 2; ++turn) {
      const bool radial_turn = (turn == 0) == radial_first;
      const Sample sample = bench.Run(radial_turn ? radial : feh);
      (radial_turn ? radial_ms : feh_ms).push_back(sample.startup_ms);
      (radial_turn ? radial_kb : feh_kb).push_back(static_cast<double>(sample.peak_kilobytes));
      for (const Part& part : kParts) {
        if (const auto ms = PartMs(sample.marks, part)) part_ms[part.figure].push_back(*ms);
      }
      std::fprintf(stderr, "startup_bench: round %d: %s %.1f ms, peak %ld kB\n", round + 1,
                   radial_turn ? "radial" : "feh", sample.startup_ms, sample.peak_kilobytes);
    }
  }
  // One line a figure, "name value", for scripts/bench.sh.
  std::printf("startup_radial_ms %.1f\n", Median(radial_ms));
  std::printf("startup_feh_ms %.1f\n", Median(feh_ms));
  std::printf("startup_ratio %.3f\n", Median(radial_ms) / Median(feh_ms));
  std::printf("memory_radial_kb %.0f\n", Median(radial_kb));
  std::printf("memory_feh_kb %.0f\n", Median(feh_kb));
  std::printf("memory_ratio %.3f\n", Median(radial_kb) / Median(feh_kb));
  for (const Part& part : kParts) {
    if (part_ms.contains(part.figure)) {
      std::printf("startup_part_%s_ms %.2f\n", part.figure, Median(part_ms[part.figure]));
    }
  }
  return 0;
}

// ---- Start-up on Wayland, next to X ---------------------------------------------------
// radial on a weston nested in the same Xvfb (e2e::WestonCompositor), from spawning it to the
// first capture of weston's output that shows its view (with frame 0), alternated with radial
// straight on the X server. On Wayland the window is shown through the program's own
// shared-memory buffers; SDL makes no renderer there, so naming one (the variants could, through
// SDL_FRAMEBUFFER_ACCELERATION) would change nothing, and one variant is left.

struct WaylandVariant {
  const char* name;
  const char* renderer;  // SDL_FRAMEBUFFER_ACCELERATION, nullptr: SDL's default
};
constexpr WaylandVariant kWaylandVariants[] = {{"wayland", nullptr}};

double StartOnWayland(e2e::XConnection& x, const e2e::WestonCompositor& compositor,
                      const e2e::FrameSet& frames, const std::string& program,
                      const WaylandVariant& variant) {
  e2e::Environment environment = compositor.ClientEnvironment();
  if (variant.renderer != nullptr) {
    environment.Set("SDL_FRAMEBUFFER_ACCELERATION", variant.renderer);
  }
  const auto spawned = Clock::now();
  e2e::ChildProcess child({program}, environment);
  std::optional<e2e::WindowOnScreen> area;
  while (!area && Clock::now() < spawned + kLimit) {
    area = e2e::FindViewInOutput(x, compositor, kClientWidth, kClientHeight);
    if (!area) std::this_thread::sleep_for(kCaptureInterval);
  }
  const auto shown = Clock::now();
  if (!area)
    throw e2e::HarnessError(std::string(variant.name) + ": no view showed\n" +
                            child.StandardError());
  const std::optional<Capture> whole = e2e::CaptureWindow(
      x, area->window, kClientWidth, kClientHeight, area->inside_x, area->inside_y);
  // The view's edge comes with the first frame; a loaded machine can see it a tick late,
  // which the medians absorb, but it must show a frame whole.
  if (!whole || frames.Identify(*whole).frame < 0) {
    throw e2e::HarnessError(std::string(variant.name) + ": the view showed no frame whole");
  }
  child.Kill();
  // Gone from the output before the next run looks for a view.
  if (!e2e::WaitUntil(
          [&] { return !e2e::FindViewInOutput(x, compositor, kClientWidth, kClientHeight); })) {
    throw e2e::HarnessError("the view stayed in weston's output after the program ended");
  }
  return std::chrono::duration<double, std::milli>(shown - spawned).count();
}

int RunWayland(int rounds, const std::string& program) {
  e2e::XvfbServer server({1280, 1024});
  const e2e::WestonCompositor compositor(server);
  Bench bench(server, RADIAL_FRAMES_DIR);
  e2e::XConnection x(server.display_name());
  const e2e::FrameSet frames(RADIAL_FRAMES_DIR);
  const Contender radial_on_x{"radial", {program}, kCaption, kInnerLeft, kInnerTop, false};

  std::vector<double> x_ms;
  std::vector<std::vector<double>> wayland_ms(std::size(kWaylandVariants));
  for (int round = 0; round < rounds; ++round) {
    x_ms.push_back(bench.Run(radial_on_x).startup_ms);
    std::fprintf(stderr, "startup_bench: round %d: x11 %.1f ms", round + 1, x_ms.back());
    for (std::size_t index = 0; index < std::size(kWaylandVariants); ++index) {
      wayland_ms[index].push_back(
          StartOnWayland(x, compositor, frames, program, kWaylandVariants[index]));
      std::fprintf(stderr, ", %s %.1f ms", kWaylandVariants[index].name, wayland_ms[index].back());
    }
    std::fprintf(stderr, "\n");
  }
  std::printf("startup_x11_side_by_side_ms %.1f\n", Median(x_ms));
  for (std::size_t index = 0; index < std::size(kWaylandVariants); ++index) {
    std::printf("startup_%s_ms %.1f\n", kWaylandVariants[index].name, Median(wayland_ms[index]));
    std::printf("startup_%s_ratio %.3f\n", kWaylandVariants[index].name,
                Median(wayland_ms[index]) / Median(x_ms));
  }
  return 0;
}

}  // namespace
}  // namespace radial::bench

int main(int argc, char** argv) {
  // startup_bench --wayland [rounds] [radial program]: start-up on Wayland next to X.
  if (argc > 1 && std::string(argv[1]) == "--wayland") {
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 10;
    const std::string program = argc > 3 ? argv[3] : RADIAL_PROGRAM;
    try {
      return radial::bench::RunWayland(std::max(rounds, 1), program);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "startup_bench: %s\n", error.what());
      return 1;
    }
  }
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
  const std::string program = argc > 2 ? argv[2] : RADIAL_PROGRAM;
  if (rounds < 1) {
    std::fprintf(stderr, "usage: startup_bench [rounds >= 1] [radial program]\n");
    return 2;
  }
  try {
    return radial::bench::Run(rounds, program);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "startup_bench: %s\n", error.what());
    return 1;
  }
}
