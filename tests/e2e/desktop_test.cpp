// The program on a desktop: under a window manager (openbox, click to focus) beside another
// client's window (xlogo), and with its client area sized from outside as a tiling window
// manager sizes it. (The caption the window manager lists, the size it keeps and closing
// through it, under every window manager: matrix_test.cpp.)
#include <string>
#include <vector>

#include "tests/e2e/session.hpp"

namespace radial::e2e {
namespace {

constexpr char kOtherCaption[] = "xlogo";

// A client pixel of the view, clear of its edge, where the tests point and click.
constexpr int kColumn = 200;

class Desktop : public ProgramTest {
 protected:
  Desktop() : window_manager_(server_, x_), wmctrl_(server_) {}

  // Starts the program and waits for the window manager to give its window the focus, as
  // it gives every new window: a key sent before then would go elsewhere.
  void StartFocused() {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(WaitUntil([&] { return ActiveWindow(x_) == window(); }))
        << "the program's window did not take the focus";
  }

  // Starts xlogo in the screen's top-left corner, clear of the program's centred window;
  // fails the test when its window does not show.
  void StartOtherClient() {
    other_.emplace(std::vector<std::string>{"xlogo", "-geometry", "120x120+10+10"},
                   server_.ClientEnvironment());
    const std::optional<WindowOnScreen> area = WaitForWindow(x_, kOtherCaption);
    ASSERT_TRUE(area.has_value()) << "xlogo's window did not show";
    other_area_ = *area;
  }

  // Clicks into the other window, as a user does, and waits for the window manager to give
  // it the focus.
  void FocusOtherClient() {
    input_.MoveTo(other_area_.window, 60, 60);
    input_.Click();
    ASSERT_TRUE(WaitUntil([&] { return ActiveWindow(x_) == other_area_.window; }))
        << "the other window did not take the focus";
  }

  // The program's client area as it is now, the window manager's frame around it.
  WindowOnScreen ProgramArea() {
    const std::optional<WindowOnScreen> area = FindWindow(x_, kCaption);
    return area.value_or(WindowOnScreen{});
  }

  WindowManager window_manager_;
  Wmctrl wmctrl_;
  std::optional<ChildProcess> other_;
  WindowOnScreen other_area_;
};

// ---- Clicks on the window while another one has the focus ---------------------------------

TEST_F(Desktop, DoubleClickWhileAnotherWindowHasTheFocusEndsTheProgram) {
  ASSERT_NO_FATAL_FAILURE(StartFocused());
  ASSERT_TRUE(screen_->WaitForAnyFrame());
  ASSERT_NO_FATAL_FAILURE(StartOtherClient());
  ASSERT_NO_FATAL_FAILURE(FocusOtherClient());
  input_.MoveTo(window(), kColumn, 100);
  input_.DoubleClick();
  EXPECT_EQ(Exit(), kExitedCleanly);
}

// The click that gives the window the focus switches the manual mode on: the next move down
// steps the stopped animation one frame forward.
TEST_F(Desktop, ClickWhileAnotherWindowHasTheFocusSwitchesTheManualMode) {
  ASSERT_NO_FATAL_FAILURE(StartFocused());
  const std::optional<int> stopped = StopAnimation();
  ASSERT_TRUE(stopped.has_value());
  ASSERT_NO_FATAL_FAILURE(StartOtherClient());
  ASSERT_NO_FATAL_FAILURE(FocusOtherClient());
  input_.MoveTo(window(), kColumn, 100);
  input_.Click();
  input_.MoveTo(window(), kColumn, 150);
  EXPECT_EQ(screen_->WaitForChangeFrom(*stopped), FrameAt(*stopped, 1));
}

// ---- The pointer leaving the window -----------------------------------------------------

// In manual mode every move over the view steps the engine; leaving the window is no move
// over the view, through whichever edge.
TEST_F(Desktop, InManualModeLeavingThroughAnyEdgeLeavesTheFrameAsItWas) {
  ASSERT_NO_FATAL_FAILURE(StartFocused());
  input_.MoveTo(window(), kColumn, 100);
  input_.Click();
  input_.MoveTo(window(), kColumn, 150);  // the first manual move: a step forward, stopped
  const std::optional<int> stopped = screen_->WaitForStill(kStillSpan);
  ASSERT_TRUE(stopped.has_value());

  struct Edge {
    const char* name;
    int inside_column, inside_row;    // a client pixel near the edge
    int outside_column, outside_row;  // beyond it, outside the window and its frame
  };
  constexpr int kBeyond = 60;  // past the window manager's frame
  const Edge edges[] = {
      {"right", kClientWidth - 3, 200, kClientWidth + kBeyond, 200},
      {"bottom", 300, kClientHeight - 3, 300, kClientHeight + kBeyond},
      {"left", 2, 120, -kBeyond, 120},
      {"top", 300, 2, 300, -kBeyond},
  };
  int frame = *stopped;
  int last_row = 150;
  for (const Edge& edge : edges) {
    const WindowOnScreen area = ProgramArea();
    ASSERT_NE(area.window, 0u);
    // Into the window near the edge: one manual step, forward when down or level.
    const int before = frame;
    frame = FrameAt(frame, edge.inside_row >= last_row ? 1 : -1);
    last_row = edge.inside_row;
    input_.Run({"mousemove", "--sync", std::to_string(area.x + edge.inside_column),
                std::to_string(area.y + edge.inside_row)});
    ASSERT_EQ(screen_->WaitForChangeFrom(before), frame) << "moving in near the " << edge.name;
    // Out through the edge.
    input_.Run({"mousemove", "--sync", std::to_string(area.x + edge.outside_column),
                std::to_string(area.y + edge.outside_row)});
    EXPECT_EQ(screen_->WaitForStill(kStillSpan), frame) << "leaving through the " << edge.name;
  }
}

// ---- Covered, minimised, restored -------------------------------------------------------

TEST_F(Desktop, StoppedFrameShowsAgainAfterBeingCoveredAndAfterMinimiseAndRestore) {
  ASSERT_NO_FATAL_FAILURE(StartFocused());
  const std::optional<int> stopped = StopAnimation();
  ASSERT_TRUE(stopped.has_value());
  ASSERT_NO_FATAL_FAILURE(StartOtherClient());

  // Another window moved over the view and away again.
  const WindowOnScreen area = ProgramArea();
  wmctrl_.MoveTo(kOtherCaption, area.x + 100, area.y + 100);
  ASSERT_TRUE(WaitUntil([&] { return screen_->Look().frame < 0; }))
      << "the other window never covered the view";
  wmctrl_.MoveTo(kOtherCaption, 10, 10);
  EXPECT_TRUE(WaitUntil([&] {
    const FrameMatch match = screen_->Look();
    return match.frame == *stopped && match.edge_intact;
  })) << "after the other window moved away: frame "
      << screen_->Look().frame << ", not " << *stopped;

  // Minimised (no longer viewable) and restored.
  input_.Run({"windowminimize", "--sync", std::to_string(window())});
  ASSERT_TRUE(WaitUntil([&] { return !FindWindow(x_, kCaption).has_value(); }))
      << "the window was not minimised";
  wmctrl_.Activate(kCaption);
  EXPECT_TRUE(WaitUntil([&] {
    const FrameMatch match = screen_->Look();
    return match.frame == *stopped && match.edge_intact;
  })) << "after minimise and restore: frame "
      << screen_->Look().frame << ", not " << *stopped;
  EXPECT_EQ(screen_->WaitForStill(kStillSpan), *stopped);
}

// ---- A client area sized from outside -----------------------------------------------------

// No window manager: xdotool sizes the window as a tiling one would, whatever its size
// hints say. The screen is large enough to show an 800 x 900 window whole.
class SizedFromOutside : public ProgramTest {
 protected:
  SizedFromOutside() : ProgramTest(ScreenSize{1280, 1024}) {}

  // Waits until the whole client area has `width` x `height` and shows one frame where the
  // view belongs and the view's edge and background and Form1's surface everywhere else;
  // the frame, or the last look when that never happens.
  WholeWindowMatch WaitForWholeWindow(int width, int height, int other_than = -1) {
    WholeWindowMatch match;
    WaitUntil([&] {
      match = LookAtWholeWindow(x_, frames(), window());
      return match.width == width && match.height == height && match.frame >= 0 &&
             match.frame != other_than && match.stray_pixels == 0;
    });
    return match;
  }
};

TEST_F(SizedFromOutside, ShowsTheViewAtItsPlaceAndTheFormsBackgroundAroundItAndKeepsPlaying) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(screen_->WaitForAnyFrame());
  // The pointer out of the way first: the window moves to the corner where it was parked.
  input_.Run({"mousemove", "--sync", std::to_string(server_.size().width - 1),
              std::to_string(server_.size().height - 1)});
  input_.Run({"windowmove", "--sync", std::to_string(window()), "0", "0"});

  struct Size {
    int width;
    int height;
  };
  // Larger, smaller, and back at the designed size.
  constexpr Size kSizes[] = {{800, 900}, {300, 200}, {kClientWidth, kClientHeight}};
  for (const Size& size : kSizes) {
    const std::string name = std::to_string(size.width) + " x " + std::to_string(size.height);
    input_.Run({"windowsize", "--sync", std::to_string(window()), std::to_string(size.width),
                std::to_string(size.height)});
    const WholeWindowMatch first = WaitForWholeWindow(size.width, size.height);
    EXPECT_GE(first.frame, 0) << name << ": captured " << first.width << " x " << first.height
                              << ", " << first.stray_pixels << " stray pixels";
    EXPECT_EQ(first.stray_pixels, 0) << name;
    const WholeWindowMatch next = WaitForWholeWindow(size.width, size.height, first.frame);
    EXPECT_GE(next.frame, 0) << name << ": the animation did not go on";
    EXPECT_NE(next.frame, first.frame) << name << ": the animation did not go on";
  }
  // The designed size as the other tests see it.
  const FrameMatch designed = screen_->Look();
  EXPECT_GE(designed.frame, 0);
  EXPECT_TRUE(designed.edge_intact);
}

}  // namespace
}  // namespace radial::e2e
