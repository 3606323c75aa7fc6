// How much of a processor radial uses while it shows its animation, against programs a user
// would compare it with, watched from outside under a private Xvfb: the user and system time
// of the process (/proc/<pid>/stat) over a span of wall time, as a share of one core, and the
// X server's beside it (what presenting costs it). radial in the states a user leaves it in:
// the start run; stopped by "*" with the pointer off the window; manual mode with the pointer
// still, and moving up and down all the span; the pointer resting at the middle of the view,
// near its bottom-right corner and on its top-left edge; and minimised (unmapped, as a window
// manager does) at the pace of the pointer in the middle. feh's slideshow of the twelve frames
// at 10 a second, and nsxiv playing them as an animated GIF of 100 ms frames. Given a second
// build of radial ("before"), each state runs for both, alternating. Every program is started
// afresh for each span; the rounds take them in turn and the medians are printed.
//
// With --wayland, radial runs as a client of a weston nested in the Xvfb, and the
// compositor's share is measured beside it instead of the X server's.
//
//   cpu_bench [--wayland] <frames.gif> [seconds per span] [rounds] [radial before]
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/statistics.hpp"
#include "tests/e2e/harness/process.hpp"
#include "tests/e2e/harness/wayland.hpp"
#include "tests/e2e/harness/x_server.hpp"
#include "window/geometry.hpp"

namespace radial::bench {
namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr char kFehTitle[] = "radial-bench feh";
// Time for a program to settle after its window shows, and after the input that sets a state.
constexpr auto kSettle = std::chrono::milliseconds(1000);

// User plus system time of the whole process (all its threads), in seconds.
double ProcessorSeconds(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) throw e2e::HarnessError("no /proc stat for the program");
  // After the name: state (field 3) ... utime (field 14), stime (field 15).
  std::istringstream fields(stat.substr(name_end + 2));
  std::string field;
  double ticks = 0;
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number >= 14) ticks += std::stod(field);
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A program to start and the input that brings it into the state measured, once its window
// shows.
struct Contender {
  std::string name;
  std::vector<std::string> argv;
  std::string window_name;  // empty: the first window mapped
  std::function<void(e2e::Xdotool&, const e2e::WindowOnScreen&)> prepare;
  // Input that goes on all through the measured span, called again until the span ends.
  std::function<void(e2e::Xdotool&, const e2e::WindowOnScreen&)> during = nullptr;
};

// The pointer to client pixel (x, y) of the program's client area.
void MoveTo(e2e::Xdotool& input, const e2e::WindowOnScreen& area, int x, int y) {
  input.MoveTo(area.window, area.inside_x + x, area.inside_y + y);
}

// Shares of one core over a span: the program's, and the X server's beside it.
struct Shares {
  double program = 0;
  double server = 0;
};

class Bench {
 public:
  // On `server`, or, given a compositor, as its Wayland clients (feh and nsxiv stay X's).
  explicit Bench(e2e::XvfbServer& server, e2e::WaylandCompositor* compositor = nullptr)
      : server_(server), compositor_(compositor), x_(server.display_name()), input_(server) {}

  // The shares of one core, in percent, that `contender` and the X server (or the
  // compositor) used over `span`.
  Shares Run(const Contender& contender, std::chrono::milliseconds span) {
    // The pointer starts off every window: its position is part of radial's input. In a
    // compositor it leaves weston's pointer on its panel, where no window is placed.
    if (compositor_ != nullptr) {
      input_.MoveTo(compositor_->output_window(), compositor_->output_size().width - 40, 8);
    }
    input_.Run({"mousemove", "--sync", "0", "0"});
    e2e::MapWatcher watcher(x_);
    const bool wayland = compositor_ != nullptr && contender.window_name == kCaption;
    e2e::ChildProcess program(
        contender.argv, wayland ? compositor_->ClientEnvironment() : server_.ClientEnvironment());
    const e2e::WindowOnScreen area =
        wayland ? WaitForView() : e2e::WindowOnScreen{WaitForWindow(watcher, contender)};
    const pid_t presenter = wayland ? compositor_->pid() : server_.pid();
    std::this_thread::sleep_for(kSettle);
    if (contender.prepare) {
      contender.prepare(input_, area);
      std::this_thread::sleep_for(kSettle);
    }
    std::atomic<bool> span_over{false};
    std::thread input_during;
    if (contender.during) {
      input_during = std::thread([&] {
        e2e::Xdotool input(server_);
        while (!span_over) contender.during(input, area);
      });
    }
    const double cpu_before = ProcessorSeconds(program.pid());
    const double server_before = ProcessorSeconds(presenter);
    const auto wall_before = Clock::now();
    std::this_thread::sleep_for(span);
    const double cpu = ProcessorSeconds(program.pid()) - cpu_before;
    const double server = ProcessorSeconds(presenter) - server_before;
    const double wall = Seconds(Clock::now() - wall_before).count();
    span_over = true;
    if (input_during.joinable()) input_during.join();
    if (!program.Running()) {
      throw e2e::HarnessError(contender.name + " ended by itself\n" + program.StandardError());
    }
    program.Kill();
    // The compositor takes a moment to let the window go; the next one is looked for in its
    // output.
    if (wayland) std::this_thread::sleep_for(kSettle);
    return {100.0 * cpu / wall, 100.0 * server / wall};
  }

 private:
  XWindowId WaitForWindow(e2e::MapWatcher& watcher, const Contender& contender) {
    for (;;) {
      const std::optional<XWindowId> mapped = watcher.WaitForMap();
      if (!mapped) throw e2e::HarnessError(contender.name + " mapped no window");
      if (contender.window_name.empty() || e2e::WindowName(x_, *mapped) == contender.window_name) {
        return *mapped;
      }
    }
  }

  e2e::WindowOnScreen WaitForView() {
    const std::optional<e2e::WindowOnScreen> area =
        e2e::WaitForViewInOutput(x_, *compositor_, kClientWidth, kClientHeight);
    if (!area) throw e2e::HarnessError("the view never showed in the compositor's output");
    return *area;
  }

  e2e::XvfbServer& server_;
  e2e::WaylandCompositor* compositor_;
  e2e::XConnection x_;
  e2e::Xdotool input_;
};

// radial's states, for the build at `program`, named `prefix`_<state>.
std::vector<Contender> RadialStates(const std::string& prefix, const std::string& program,
                                    bool wayland) {
  const int centre_x = kClientWidth / 2;
  const int centre_y = kClientHeight / 2;
  using Area = const e2e::WindowOnScreen&;
  auto state = [&](const char* name, std::function<void(e2e::Xdotool&, Area)> prepare) {
    return Contender{prefix + "_" + name, {program}, kCaption, std::move(prepare)};
  };
  auto rest_at = [](int x, int y) {
    return [=](e2e::Xdotool& input, Area area) { MoveTo(input, area, x, y); };
  };
  std::vector<Contender> states = {
      state("start", nullptr),
      state("stopped", [](e2e::Xdotool& input, Area) { input.Key("asterisk"); }),
      // A click enters manual mode, one move sets its pause; then the pointer rests.
      state("manual",
            [=](e2e::Xdotool& input, Area area) {
              MoveTo(input, area, centre_x, centre_y);
              input.Click();
              MoveTo(input, area, centre_x, centre_y + 8);
            }),
      state("centre", rest_at(centre_x, centre_y)),
      // The picture's last pixels: about the longest pause the pointer sets over the view.
      state("bottom_right", rest_at(kClientWidth - 3, kClientHeight - 3)),
      // On the view's sunken edge, left of and above the picture: no pause at all.
      state("top_left", rest_at(1, 1)),
  };
  // Minimised at the pace of the pointer in the middle. A Wayland window is minimised only
  // at its own request.
  if (!wayland) {
    states.push_back(state("minimised", [=](e2e::Xdotool& input, Area area) {
      MoveTo(input, area, centre_x, centre_y);
      input.Run({"windowunmap", "--sync", std::to_string(area.window)});
    }));
  }
  // Manual mode with the pointer moving up and down the view all the time.
  Contender moving = state("manual_moving", [=](e2e::Xdotool& input, Area area) {
    MoveTo(input, area, centre_x, centre_y);
    input.Click();
  });
  moving.during = [=](e2e::Xdotool& input, Area area) {
    for (int y = 40; y < kClientHeight - 40; y += 8) MoveTo(input, area, centre_x, y);
    for (int y = kClientHeight - 40; y > 40; y -= 8) MoveTo(input, area, centre_x, y);
  };
  states.push_back(std::move(moving));
  return states;
}

int Run(const std::string& gif, std::chrono::milliseconds span, int rounds,
        const std::string& before, bool wayland) {
  e2e::XvfbServer server({1280, 1024});
  std::optional<e2e::WestonCompositor> weston;
  if (wayland) weston.emplace(server);
  Bench bench(server, weston ? &*weston : nullptr);
  std::vector<std::string> frames;
  for (int frame = 0; frame < kFrameCount; ++frame) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame%02d.jpg", frame);
    frames.push_back(std::string(RADIAL_FRAMES_DIR) + name);
  }
  std::vector<Contender> contenders = RadialStates("radial", RADIAL_PROGRAM, wayland);
  if (!before.empty()) {
    // Each state of the build before right after the same state now, so both meet the same
    // load.
    std::vector<Contender> alternating;
    const std::vector<Contender> earlier = RadialStates("before", before, wayland);
    for (std::size_t index = 0; index < contenders.size(); ++index) {
      alternating.push_back(contenders[index]);
      alternating.push_back(earlier[index]);
    }
    contenders = std::move(alternating);
  }
  Contender feh{"feh",
                {"feh", "--no-fehbg", "--borderless", "--no-menus", "--image-bg", "black",
                 "--title", kFehTitle, "--slideshow-delay", "0.1"},
                kFehTitle,
                nullptr};
  feh.argv.insert(feh.argv.end(), frames.begin(), frames.end());
  contenders.push_back(std::move(feh));
  contenders.push_back({"nsxiv", {"nsxiv", "-a", gif}, "", nullptr});

  std::map<std::string, std::vector<double>> shares;
  std::map<std::string, std::vector<double>> server_shares;
  for (int round = 0; round < rounds; ++round) {
    // Each round starts one further along, so no program always follows the same one.
    for (std::size_t turn = 0; turn < contenders.size(); ++turn) {
      const Contender& contender =
          contenders[(turn + static_cast<std::size_t>(round)) % contenders.size()];
      const Shares share = bench.Run(contender, span);
      shares[contender.name].push_back(share.program);
      server_shares[contender.name].push_back(share.server);
      std::fprintf(stderr, "cpu_bench: round %d: %-22s %6.2f %% of a core, X server %6.2f %%\n",
                   round + 1, contender.name.c_str(), share.program, share.server);
    }
  }
  // One line a figure, "name value", for scripts/bench.sh.
  for (const Contender& contender : contenders) {
    std::printf("cpu_%s_percent %.2f\n", contender.name.c_str(), Median(shares[contender.name]));
    std::printf("cpu_%s_server_percent %.2f\n", contender.name.c_str(),
                Median(server_shares[contender.name]));
  }
  return 0;
}

}  // namespace
}  // namespace radial::bench

int main(int argc, char** argv) {
  constexpr char kUsage[] =
      "usage: cpu_bench [--wayland] <frames.gif> [seconds per span > 0] [rounds >= 1] "
      "[radial before]\n";
  const bool wayland = argc > 1 && std::string(argv[1]) == "--wayland";
  if (wayland) {
    --argc;
    ++argv;
  }
  if (argc < 2) {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }
  const double seconds = argc > 2 ? std::atof(argv[2]) : 5.0;
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
  const std::string before = argc > 4 ? argv[4] : "";
  if (!(seconds > 0) || rounds < 1) {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }
  try {
    return radial::bench::Run(argv[1], std::chrono::milliseconds(static_cast<long>(seconds * 1000)),
                              rounds, before, wayland);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "cpu_bench: %s\n", error.what());
    return 1;
  }
}
