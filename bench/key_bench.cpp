// How long a step asked for by a key takes to reach the screen at the start pace, watched from
// outside under a private Xvfb: radial stopped by "*", then "*" again and again, each sent at
// a random moment of the tick, timed from the key sent (xdotool has returned) to the first
// capture that shows the next frame. What a person pressing a key waits for: the rest of the
// tick the key falls in, then whatever keeps the tick's frame from the screen. Given a second
// build of radial ("before"), the two alternate, a round of steps each; the medians and the
// 90th percentiles are printed.
//
//   key_bench [steps per round] [rounds] [radial before]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/statistics.hpp"
#include "tests/e2e/harness/frames.hpp"
#include "tests/e2e/harness/process.hpp"
#include "tests/e2e/harness/x_server.hpp"
#include "window/geometry.hpp"

namespace radial::bench {
namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr auto kTick = std::chrono::milliseconds(100);  // the start pace
constexpr auto kStill = std::chrono::milliseconds(500);

// One program's round: started afresh, stopped, then `steps` steps, each one's wait in ms.
std::vector<double> Round(const std::string& program, const e2e::FrameSet& frames, int steps,
                          std::mt19937& random) {
  e2e::XvfbServer server;
  e2e::XConnection x(server.display_name());
  e2e::Xdotool input(server);
  input.Run({"mousemove", "--sync", "0", "0"});  // away from where the window will show
  e2e::ChildProcess radial({program}, server.ClientEnvironment());
  const std::optional<e2e::WindowOnScreen> area = e2e::WaitForWindow(x, kCaption);
  if (!area) throw e2e::HarnessError("no window of " + program);
  e2e::Screen screen(x, frames, *area);
  // The start run first: a "*" during the loading sequence is overwritten by the start values.
  const std::optional<int> first = screen.WaitForAnyFrame();
  if (!first || !screen.WaitForChangeFrom(*first)) {
    throw e2e::HarnessError("no start run of " + program);
  }
  input.Key("asterisk");
  std::optional<int> standing = screen.WaitForStill(kStill);
  if (!standing) throw e2e::HarnessError(program + " did not stop");
  std::uniform_int_distribution<int> moment(0, static_cast<int>(kTick.count()) - 1);
  std::vector<double> waits;
  for (int step = 0; step < steps; ++step) {
    std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
    input.Key("asterisk");
    const Clock::time_point sent = Clock::now();
    standing = screen.WaitForChangeFrom(*standing);
    if (!standing) throw e2e::HarnessError(program + " did not step");
    waits.push_back(Milliseconds(Clock::now() - sent).count());
  }
  input.Key("Escape");
  radial.WaitForExit();
  return waits;
}

void Print(const char* name, const std::vector<double>& waits) {
  const auto [least, most] = std::minmax_element(waits.begin(), waits.end());
  std::printf("key_step_ms_%s: median %.1f, 90th percentile %.1f, least %.1f, most %.1f (%zu)\n",
              name, Median(waits), Percentile(waits, 90), *least, *most, waits.size());
}

}  // namespace
}  // namespace radial::bench

int main(int argc, char** argv) {
  using namespace radial::bench;
  try {
    const int steps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::string before = argc > 3 ? argv[3] : "";
    const radial::e2e::FrameSet frames(RADIAL_FRAMES_DIR);
    std::mt19937 random(20261214);
    std::vector<double> now_waits;
    std::vector<double> before_waits;
    for (int round = 0; round < rounds; ++round) {
      const std::vector<double> now = Round(RADIAL_PROGRAM, frames, steps, random);
      now_waits.insert(now_waits.end(), now.begin(), now.end());
      if (!before.empty()) {
        const std::vector<double> then = Round(before, frames, steps, random);
        before_waits.insert(before_waits.end(), then.begin(), then.end());
      }
    }
    Print("radial", now_waits);
    if (!before.empty()) {
      Print("before", before_waits);
      std::printf("key_step_median_ratio: %.2f (radial / before)\n",
                  Median(now_waits) / Median(before_waits));
    }
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "key_bench: %s\n", error.what());
    return 1;
  }
}
