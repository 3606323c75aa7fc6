// The keyboard commands through real key events: "+", "-", "*" and "/" from the main
// keyboard and from the keypad, and keys that must change nothing. Each case first stops
// the animation, so that the frames it then shows are exact.
#include "tests/e2e/session.hpp"

namespace radial::e2e {
namespace {

// The two keyboards' names of the four command keys.
struct CommandKeys {
  const char* name;
  const char* run_forward;   // "+"
  const char* run_backward;  // "-"
  const char* step_forward;  // "*"
  const char* step_back;     // "/"
};

constexpr CommandKeys kMainKeyboard{"MainKeyboard", "plus", "minus", "asterisk", "slash"};
constexpr CommandKeys kKeypad{"Keypad", "KP_Add", "KP_Subtract", "KP_Multiply", "KP_Divide"};

class KeyboardCommand : public ProgramTest, public testing::WithParamInterface<CommandKeys> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::optional<int> stopped = StopAnimation();
    ASSERT_TRUE(stopped.has_value()) << "the animation never came to rest after \"*\"";
    stopped_on_ = *stopped;
  }

  // Presses `key` and gives the first frame shown after it that differs from `from`.
  std::optional<int> PressAndWatchChange(const char* key, int from) {
    input_.Key(key);
    return screen_->WaitForChangeFrom(from);
  }

  int stopped_on_ = -1;
};

// From a stop, a run command moves two frames on the next tick and one a tick after that.
class RunCommand : public KeyboardCommand {
 protected:
  void ExpectRun(const char* key, int direction) {
    input_.Key(key);
    const std::vector<Screen::Sighting> seen = screen_->WatchChanges(8);
    ASSERT_EQ(seen.size(), 8u);
    std::string sequence = "stopped on " + std::to_string(stopped_on_) + ", then";
    for (const Screen::Sighting& sighting : seen) sequence += " " + std::to_string(sighting.frame);
    // The first captures can still show the stopped frame.
    std::size_t first_move = 0;
    while (first_move < seen.size() && seen[first_move].frame == stopped_on_) ++first_move;
    ASSERT_LT(first_move + 4, seen.size()) << sequence;
    EXPECT_EQ(seen[first_move].frame, FrameAt(stopped_on_, 2 * direction)) << sequence;
    // Then one frame a tick; a capture on a loaded machine may miss one now and then.
    int single_steps = 0;
    for (std::size_t i = first_move + 1; i < seen.size(); ++i) {
      const int step = ForwardStep(seen[i - 1].frame, seen[i].frame) * direction;
      const int moved = FrameAt(step, 0);
      EXPECT_TRUE(moved == 1 || moved == 2) << sequence;
      if (moved == 1) ++single_steps;
    }
    EXPECT_GE(single_steps, static_cast<int>(seen.size() - first_move) - 2) << sequence;
  }
};

TEST_P(RunCommand, PlusFromAStopMovesTwoFramesThenOneATick) {
  ExpectRun(GetParam().run_forward, +1);
}

TEST_P(RunCommand, MinusFromAStopMovesTwoFramesBackThenOneBackATick) {
  ExpectRun(GetParam().run_backward, -1);
}

INSTANTIATE_TEST_SUITE_P(Keyboards, RunCommand, testing::Values(kMainKeyboard, kKeypad),
                         [](const testing::TestParamInfo<CommandKeys>& info) {
                           return std::string(info.param.name);
                         });

using StepCommand = KeyboardCommand;

// A stopped animation: "*" and "/" step one frame each and it stays stopped.
TEST_P(StepCommand, StepForwardAndBackMoveAStoppedAnimationOneFrameEach) {
  struct Step {
    const char* key;
    int moved_by;
  };
  const Step steps[] = {{GetParam().step_forward, +1},
                        {GetParam().step_forward, +1},
                        {GetParam().step_back, -1},
                        {GetParam().step_back, -1},
                        {GetParam().step_back, -1}};
  int expected = stopped_on_;
  for (const Step& step : steps) {
    const int before = expected;
    expected = FrameAt(expected, step.moved_by);
    EXPECT_EQ(PressAndWatchChange(step.key, before), expected) << "after " << step.key;
  }
  EXPECT_EQ(screen_->WaitForStill(kStillSpan), expected);
}

// A run started by "+" or "-": "*" and "/" stop it on the frame it shows, without a move,
// and the animation then stays there.
TEST_P(StepCommand, StepKeysStopARunOnTheFrameShown) {
  struct Case {
    const char* run_key;
    const char* stop_key;
    int direction;
  };
  const Case cases[] = {{GetParam().run_forward, GetParam().step_forward, +1},
                        {GetParam().run_forward, GetParam().step_back, +1},
                        {GetParam().run_backward, GetParam().step_forward, -1},
                        {GetParam().run_backward, GetParam().step_back, -1}};
  int standing = stopped_on_;
  for (const Case& run : cases) {
    SCOPED_TRACE(std::string(run.run_key) + " then " + run.stop_key);
    const std::optional<int> moving = PressAndWatchChange(run.run_key, standing);
    ASSERT_TRUE(moving.has_value());
    // Seen running: the frame just before the stop key goes out.
    const std::optional<int> last_seen = screen_->WaitForChangeFrom(*moving);
    ASSERT_TRUE(last_seen.has_value());
    input_.Key(run.stop_key);
    const std::optional<int> stopped = screen_->WaitForStill(kStillSpan);
    ASSERT_TRUE(stopped.has_value());
    // The key reaches the program within a tick or two of the last sighting; a stop that
    // stepped would land one further, a stop that did not take would never come to rest.
    const int ran_on = FrameAt(ForwardStep(*last_seen, *stopped) * run.direction, 0);
    EXPECT_LE(ran_on, 2) << "last seen " << *last_seen << ", stopped on " << *stopped;
    // Stopped for good: the step key now steps exactly one frame.
    standing = FrameAt(*stopped, 1);
    EXPECT_EQ(PressAndWatchChange(GetParam().step_forward, *stopped), standing);
    ASSERT_EQ(screen_->WaitForStill(kStillSpan), standing);
  }
}

INSTANTIATE_TEST_SUITE_P(Keyboards, StepCommand, testing::Values(kMainKeyboard, kKeypad),
                         [](const testing::TestParamInfo<CommandKeys>& info) {
                           return std::string(info.param.name);
                         });

// Keys that are no command leave a stopped animation where it is; the step key then still
// steps exactly one frame from there.
using IgnoredKeys = KeyboardCommand;

TEST_F(IgnoredKeys, LeaveAStoppedAnimationOnItsFrame) {
  const std::vector<std::string> keys{
      "space", "a",     "Z",     "q",          "0",         "7",      "Return",  "KP_Enter",
      "Tab",   "equal", "comma", "period",     "BackSpace", "F1",     "Shift_L", "Control_L",
      "Left",  "Down",  "KP_5",  "underscore", "backslash", "Delete", "Home"};
  input_.Keys(keys);
  EXPECT_EQ(screen_->WaitForStill(kStillSpan), stopped_on_);
  EXPECT_EQ(PressAndWatchChange("asterisk", stopped_on_), FrameAt(stopped_on_, 1));
  EXPECT_EQ(screen_->WaitForStill(kStillSpan), FrameAt(stopped_on_, 1));
}

}  // namespace
}  // namespace radial::e2e
