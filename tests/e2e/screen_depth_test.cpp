// X screens of other depths than 24 bits. At 30 bits (10 a channel, as wide-gamut monitors
// are run) SDL's plain framebuffer has no pixel format, and the program shows its window
// through SDL's accelerated surface instead, every frame exact. At 8 bits (a palette) nothing
// SDL offers can show it, and the program says so in one line.
#include <string>
#include <vector>

#include "tests/e2e/session.hpp"

namespace radial::e2e {
namespace {

constexpr int kDeepColour = 30;
constexpr int kPalette = 8;

class DeepColourScreen : public ProgramTest {
 protected:
  DeepColourScreen() : ProgramTest({}, kDeepColour) {}
};

TEST_F(DeepColourScreen, ShowsTheStartRunExactlyAndEndsOnEscape) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const std::vector<Screen::Sighting> seen = screen_->WatchChanges(14);
  ASSERT_EQ(seen.size(), 14u) << SightedFrames(seen);
  ExpectForwardOneFrameATick(seen);
  const FrameMatch exact = screen_->WaitForExactFrame();
  EXPECT_GE(exact.frame, 0);
  EXPECT_EQ(exact.difference, 0.0) << "frame " << exact.frame << " is not drawn exactly";
  EXPECT_TRUE(exact.edge_intact);

  input_.Key("Escape");
  const std::optional<ExitStatus> status = Exit();
  ASSERT_TRUE(status.has_value()) << "Escape did not end the program";
  EXPECT_EQ(*status, kExitedCleanly) << status->Describe();
  EXPECT_EQ(program_->StandardError(), "");
}

class PaletteScreen : public ProgramTest {
 protected:
  PaletteScreen() : ProgramTest({}, kPalette) {}
};

TEST_F(PaletteScreen, SaysItsDepthIsNotSupportedAndShowsNoWindow) {
  Launch();
  const std::optional<ExitStatus> status = Exit();
  ASSERT_TRUE(status.has_value()) << "still running";
  EXPECT_EQ(*status, (ExitStatus{true, 1, 0})) << status->Describe();
  EXPECT_EQ(program_->StandardError(),
            "radial: the window's surface cannot be made: the screen's depth of 8 bits is not "
            "supported\n");
  EXPECT_EQ(map_watcher_.MappedSince(), std::vector<XWindowId>{});
}

}  // namespace
}  // namespace radial::e2e
