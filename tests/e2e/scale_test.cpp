// The window on a high-density desktop, end to end: the desktop's scale (Xft.dpi loaded by
// xrdb, or GDK_SCALE) doubles the client area, the start run plays at that scale pixel for
// pixel, and keys and the pointer work as at scale 1; a desktop at 96 dpi changes nothing.
#include "tests/e2e/session.hpp"

namespace radial::e2e {
namespace {

struct DesktopCase {
  const char* name;
  const char* resources;  // loaded with xrdb before the program starts; nullptr: none
  const char* gdk_scale;  // GDK_SCALE in the program's environment; nullptr: not set
  int scale;              // the scale the window must have
};

// The server's screen is 1024 x 768 (ScreenSize): a window at scale 2 just fits.
const DesktopCase kDesktops[] = {
    {"XftDpi192", "Xft.dpi: 192", nullptr, 2},
    {"GdkScale2", nullptr, "2", 2},
    {"XftDpi96", "Xft.dpi: 96", nullptr, 1},
    {"NothingSet", nullptr, nullptr, 1},
};

class Desktop : public ProgramTest, public testing::WithParamInterface<DesktopCase> {
 protected:
  // Starts the program on the desktop of the case and watches its window at its scale.
  void StartOnTheDesktop() {
    const DesktopCase& desktop = GetParam();
    if (desktop.resources != nullptr) LoadResources(server_, desktop.resources);
    Environment environment = server_.ClientEnvironment();
    if (desktop.gdk_scale != nullptr) environment.Set("GDK_SCALE", desktop.gdk_scale);
    input_.Run({"mousemove", "--sync", "0", "0"});  // as Launch: off where the window shows
    program_.emplace(std::vector<std::string>{RADIAL_PROGRAM}, environment);
    const std::optional<WindowOnScreen> area = WaitForWindow(x_, kCaption);
    ASSERT_TRUE(area.has_value()) << "no window named \"" << kCaption << "\" was mapped";
    screen_.emplace(x_, frames(), *area, desktop.scale);
  }

  int scale() const { return GetParam().scale; }
};

TEST_P(Desktop, ClientAreaIsScaledAndTheStartRunGoesForwardDrawnInExactBlocks) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheDesktop());
  EXPECT_EQ(screen_->area().width, kClientWidth * scale());
  EXPECT_EQ(screen_->area().height, kClientHeight * scale());

  const std::vector<Screen::Sighting> seen = screen_->WatchChanges(13);
  ASSERT_EQ(seen.size(), 13u) << "the start run does not play at scale " << scale();
  std::string sequence;
  for (const Screen::Sighting& sighting : seen) sequence += std::to_string(sighting.frame) + " ";
  // Forward, frame after frame. A capture at scale 2 moves four times the pixels and on a
  // loaded machine takes longer than a tick, so it may miss a frame or two between looks;
  // that the run moves one frame a tick is the player's, and running_test.cpp sees it at
  // scale 1. A run going backward would show steps of 11 here.
  for (std::size_t i = 1; i < seen.size(); ++i) {
    const int step = ForwardStep(seen[i - 1].frame, seen[i].frame);
    EXPECT_TRUE(step >= 1 && step <= 4) << "step " << step << " in " << sequence;
  }

  // Every frame pixel an exact scale x scale block, the edge 2 x scale pixels wide.
  const FrameMatch match = screen_->Look();
  EXPECT_GE(match.frame, 0);
  EXPECT_TRUE(match.edge_intact);
  EXPECT_EQ(match.difference, 0.0) << "frame " << match.frame << " is not drawn exactly";
}

TEST_P(Desktop, KeysStepAndQuit) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheDesktop());
  const std::optional<int> stopped = StopAnimation();
  ASSERT_TRUE(stopped.has_value());
  input_.Key("slash");
  EXPECT_EQ(screen_->WaitForChangeFrom(*stopped), FrameAt(*stopped, -1));
  EXPECT_EQ(screen_->WaitForStill(kStillSpan), FrameAt(*stopped, -1));
  input_.Key("Escape");
  EXPECT_EQ(Exit(), kExitedCleanly);
}

// A click far right and low in the window is over the view only when positions are mapped
// back to view pixels: at scale 2 client (1000, 700) is view pixel (500, 350). The click
// enters manual mode, where moves step the engine.
TEST_P(Desktop, ClickAnywhereOnTheScaledViewEntersManualMode) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheDesktop());
  const std::optional<int> stopped = StopAnimation();
  ASSERT_TRUE(stopped.has_value());
  const int column = 500 * scale();
  input_.MoveTo(window(), column, 350 * scale());
  input_.Click();
  input_.MoveTo(window(), column, 360 * scale());  // down: one frame forward
  EXPECT_EQ(screen_->WaitForChangeFrom(*stopped), FrameAt(*stopped, 1));
  input_.MoveTo(window(), column, 20 * scale());  // up: one frame back
  EXPECT_EQ(screen_->WaitForChangeFrom(FrameAt(*stopped, 1)), *stopped);
  EXPECT_EQ(screen_->WaitForStill(kStillSpan), *stopped);
}

INSTANTIATE_TEST_SUITE_P(Scales, Desktop, testing::ValuesIn(kDesktops),
                         [](const testing::TestParamInfo<DesktopCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace radial::e2e
