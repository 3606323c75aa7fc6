// A flood of input: thousands of key presses and pointer moves within seconds. The program
// must stay alive, keep to its rules, end at once on Escape, and hold its memory flat.
#include <random>

#include "tests/e2e/session.hpp"

namespace radial::e2e {
namespace {

// One burst: `keys` key presses (command keys and keys that are no command, never Escape)
// and `moves` pointer moves over the view, each in one xdotool run, from a fixed seed.
void Burst(Xdotool& input, XWindowId window, std::mt19937& random, int keys, int moves) {
  static const std::vector<std::string> kKeys{
      "plus", "minus", "asterisk", "slash", "KP_Add", "KP_Subtract", "KP_Multiply",
      "KP_Divide", "space", "a", "z", "5", "Return", "Tab", "equal", "BackSpace"};
  std::uniform_int_distribution<std::size_t> pick_key(0, kKeys.size() - 1);
  std::vector<std::string> key_names;
  for (int press = 0; press < keys; ++press) key_names.push_back(kKeys[pick_key(random)]);
  input.Keys(key_names);

  std::uniform_int_distribution<int> column(0, kClientWidth - 1);
  std::uniform_int_distribution<int> row(0, kClientHeight - 1);
  std::vector<std::string> arguments;
  for (int move = 0; move < moves; ++move) {
    arguments.insert(arguments.end(), {"mousemove", "--window", std::to_string(window),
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

}  // namespace
}  // namespace radial::e2e
