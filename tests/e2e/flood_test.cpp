// A flood of input: thousands of key presses and pointer moves within seconds. The program
// must stay alive, keep to its rules, end at once on Escape, and hold its memory flat.
// Its long mode, the soak (FloodSoak, the CTest `soak`, configured with -DRADIAL_SOAK=ON),
// keeps up smaller random bursts and clicks for ten minutes (RADIAL_SOAK_SECONDS).
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/e2e/session.hpp"

namespace radial::e2e {
namespace {

// One burst: `keys` key presses (command keys and keys that are no command, never Escape)
// and `moves` pointer moves over the view, each in one xdotool run, from a fixed seed.
void Burst(Xdotool& input, XWindowId window, std::mt19937& random, int keys, int moves) {
  static const std::vector<std::string> kKeys{
      "plus",        "minus",     "asterisk", "slash",     "KP_Add", "KP_Subtract",
      "KP_Multiply", "KP_Divide", "space",    "a",         "z",      "5",
      "Return",      "Tab",       "equal",    "BackSpace", "Left",   "Shift_L"};
  std::uniform_int_distribution<std::size_t> pick_key(0, kKeys.size() - 1);
  std::vector<std::string> key_names;
  for (int press = 0; press < keys; ++press) key_names.push_back(kKeys[pick_key(random)]);
  input.Keys(key_names);

  std::uniform_int_distribution<int> column(0, kClientWidth - 1);
  std::uniform_int_distribution<int> row(0, kClientHeight - 1);
  std::vector<std::string> arguments;
  for (int move = 0; move < moves; ++move) {
    arguments.insert(arguments.end(),
                     {"mousemove", "--window", std::to_string(window),
                      std::to_string(column(random)), std::to_string(row(random))});
  }
  input.Run(arguments);
}

using Flood = ProgramTest;

TEST_F(Flood, OfKeysAndPointerMovesLeavesTheProgramAliveKeepingItsRulesAndItsMemoryFlat) {
  constexpr int kKeysPerBurst = 1000;
  constexpr int kMovesPerBurst = 1000;
  constexpr int kWarmUpBursts = 3;
  constexpr int kFloodBursts = 12;  // 24,000 events
  constexpr long kAllowedGrowthKilobytes = 1024;

  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(screen_->WaitForAnyFrame());
  std::mt19937 random(20240611);

  // Warm-up: the queues and buffers on the way reach their working size.
  for (int burst = 0; burst < kWarmUpBursts; ++burst) {
    Burst(input_, window(), random, kKeysPerBurst, kMovesPerBurst);
  }
  ASSERT_TRUE(screen_->WaitForAnyFrame());
  const std::optional<long> before = program_->ResidentKilobytes();
  ASSERT_TRUE(before.has_value()) << "the program died in the warm-up";

  for (int burst = 0; burst < kFloodBursts; ++burst) {
    Burst(input_, window(), random, kKeysPerBurst, kMovesPerBurst);
    ASSERT_TRUE(program_->Running()) << "died in burst " << burst;
  }
  // Everything sent has been taken once the program shows frames again.
  ASSERT_TRUE(screen_->WaitForAnyFrame());
  const std::optional<long> after = program_->ResidentKilobytes();
  ASSERT_TRUE(after.has_value()) << "the program died in the flood";
  RecordProperty("resident_kilobytes_before", std::to_string(*before));
  RecordProperty("resident_kilobytes_after", std::to_string(*after));
  EXPECT_LE(*after - *before, kAllowedGrowthKilobytes)
      << "resident memory " << *before << " kB before the flood, " << *after << " kB after";

  // Still keeping to the rules: "*" stops whatever run the flood left (or steps once when it
  // left the animation stopped), and then steps exactly one frame.
  input_.Key("asterisk");
  const std::optional<int> stopped = screen_->WaitForStill(kStillSpan);
  ASSERT_TRUE(stopped.has_value());
  input_.Key("asterisk");
  EXPECT_EQ(screen_->WaitForChangeFrom(*stopped), FrameAt(*stopped, 1));

  input_.Key("Escape");
  EXPECT_EQ(Exit(), kExitedCleanly);
}

// ---- The soak: the flood's long mode ------------------------------------------------------

long SecondsFromEnvironment(const char* name, long fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr) return fallback;
  const long seconds = std::strtol(text, nullptr, 10);
  return seconds > 0 ? seconds : fallback;
}

using FloodSoak = ProgramTest;

// Random bursts (up to 40 keys, up to 60 moves, a click in one burst of four) for
// RADIAL_SOAK_SECONDS (ten minutes). Each burst waits for the program to show a frame, so
// the input keeps pace with it. Two clicks are always far apart on the screen, so they never
// make a double-click, whatever the time between them. After the warm-up
// (RADIAL_SOAK_WARM_UP_SECONDS, 30 s) resident memory may not grow by more than 1 MB.
TEST_F(FloodSoak, LongRandomInputLeavesTheProgramAliveAndItsMemoryFlat) {
  using Clock = std::chrono::steady_clock;
  const std::chrono::seconds duration(SecondsFromEnvironment("RADIAL_SOAK_SECONDS", 600));
  const std::chrono::seconds warm_up(SecondsFromEnvironment("RADIAL_SOAK_WARM_UP_SECONDS", 30));
  constexpr long kAllowedGrowthKilobytes = 1024;
  ASSERT_LT(warm_up, duration) << "the soak must last longer than its warm-up";

  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(screen_->WaitForAnyFrame());
  std::mt19937 random(20240612);
  std::uniform_int_distribution<int> keys(1, 40);
  std::uniform_int_distribution<int> moves(1, 60);
  std::uniform_int_distribution<int> one_in_four(0, 3);
  bool clicked_left_half = false;

  const Clock::time_point start = Clock::now();
  std::optional<long> baseline;
  long peak = 0;
  int bursts = 0;
  while (Clock::now() - start < duration) {
    Burst(input_, window(), random, keys(random), moves(random));
    if (one_in_four(random) == 0) {
      // Alternate halves: 256 pixels apart, far beyond any double-click distance.
      clicked_left_half = !clicked_left_half;
      input_.MoveTo(window(), clicked_left_half ? 100 : 356, 200);
      input_.Click();
    }
    ++bursts;
    ASSERT_TRUE(screen_->WaitForAnyFrame()) << "no frame after burst " << bursts;
    ASSERT_TRUE(program_->Running()) << "died in burst " << bursts;
    ASSERT_EQ(program_->StandardError(), "") << "after burst " << bursts;
    const std::optional<long> resident = program_->ResidentKilobytes();
    ASSERT_TRUE(resident.has_value()) << "died in burst " << bursts;
    if (!baseline && Clock::now() - start >= warm_up) baseline = resident;
    if (baseline) {
      peak = std::max(peak, *resident);
      ASSERT_LE(*resident - *baseline, kAllowedGrowthKilobytes)
          << "resident memory grew from " << *baseline << " kB to " << *resident << " kB by burst "
          << bursts;
    }
  }
  ASSERT_TRUE(baseline.has_value()) << "the soak ended before its warm-up did";
  RecordProperty("bursts", std::to_string(bursts));
  RecordProperty("resident_kilobytes_after_warm_up", std::to_string(*baseline));
  RecordProperty("resident_kilobytes_peak", std::to_string(peak));

  input_.Key("Escape");
  EXPECT_EQ(Exit(), kExitedCleanly);
  EXPECT_EQ(program_->StandardError(), "");
}

}  // namespace
}  // namespace radial::e2e
