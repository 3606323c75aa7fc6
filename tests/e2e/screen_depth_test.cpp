// X screens of other depths than 24 bits. At 30 bits (10 a channel, as wide-gamut monitors
// are run) SDL's plain framebuffer has no pixel format, and the program shows its window
// through SDL's accelerated surface instead, every frame exact. At 8 bits (a palette) nothing
// SDL offers can show it, and the program says so in one line.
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

TEST_F(DeepColourScreen, ShowsItsFramesExactlyAndEndsOnEscape) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const FrameMatch first = screen_->WaitForExactFrame();
  ASSERT_GE(first.frame, 0) << "no frame shows";
  EXPECT_EQ(first.difference, 0.0) << "frame " << first.frame << " is not drawn exactly";
  EXPECT_TRUE(first.edge_intact);
  // It runs, and what it shows next is as exact.
  ASSERT_TRUE(screen_->WaitForChangeFrom(first.frame).has_value()) << "the animation stands";
  const FrameMatch later = screen_->WaitForExactFrame();
  EXPECT_EQ(later.difference, 0.0) << "frame " << later.frame << " is not drawn exactly";
  EXPECT_TRUE(later.edge_intact);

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
