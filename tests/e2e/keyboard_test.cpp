// Keys that are no command, through real X key events: a stopped animation stays on its frame
// whatever is typed, and the step key then still steps exactly one frame. (The command keys
// "+", "-", "*" and "/" from both keyboards, and one ignored key, on every desktop:
// matrix_test.cpp.)
#include "tests/e2e/session.hpp"

namespace radial::e2e {
namespace {

class IgnoredKeys : public ProgramTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::optional<int> stopped = StopAnimation();
    ASSERT_TRUE(stopped.has_value()) << "the animation never came to rest after \"*\"";
    stopped_on_ = *stopped;
  }

  int stopped_on_ = -1;
};

// Letters, digits, white space, editing and function keys, modifiers alone, arrows and the
// keypad's other keys, typed in one burst.
TEST_F(IgnoredKeys, LeaveAStoppedAnimationOnItsFrame) {
  const std::vector<std::string> keys{
      "space", "a",     "Z",     "q",          "0",         "7",      "Return",  "KP_Enter",
      "Tab",   "equal", "comma", "period",     "BackSpace", "F1",     "Shift_L", "Control_L",
      "Left",  "Down",  "KP_5",  "underscore", "backslash", "Delete", "Home"};
  input_.Keys(keys);
  EXPECT_EQ(screen_->WaitForStill(kStillSpan), stopped_on_);
  input_.Key("asterisk");
  EXPECT_EQ(screen_->WaitForChangeFrom(stopped_on_), FrameAt(stopped_on_, 1));
  EXPECT_EQ(screen_->WaitForStill(kStillSpan), FrameAt(stopped_on_, 1));
}

}  // namespace
}  // namespace radial::e2e
