// The harness's own eyes, without an X server: every frame is told apart from the others,
// and what is not a frame, or not in its place, is reported as no frame.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include "tests/e2e/fixture.hpp"
#include "tests/e2e/harness/frames.hpp"
#include "tests/e2e/harness/process.hpp"
#include "window/geometry.hpp"

namespace radial::e2e {
namespace {

class FrameSetTest : public EndToEndTest {};

TEST_F(FrameSetTest, EveryFrameDrawnInItsPlaceIsToldApartFromAllOthers) {
  for (int frame = 0; frame < kFrameCount; ++frame) {
    const FrameMatch match = frames().Identify(frames().ClientAreaShowing(frame));
    EXPECT_EQ(match.frame, frame);
    EXPECT_EQ(match.difference, 0.0) << "frame " << frame;
    EXPECT_GT(match.runner_up_difference, 2 * FrameSet::kMatchThreshold) << "frame " << frame;
    EXPECT_TRUE(match.edge_intact) << "frame " << frame;
  }
}

// Frame 0 drawn off its place by a pixel or more: a view that scales or misplaces it.
struct OffsetCase {
  int x;
  int y;
};

class MisplacedFrameTest : public FrameSetTest, public testing::WithParamInterface<OffsetCase> {};

TEST_P(MisplacedFrameTest, IsNoFrame) {
  for (int frame = 0; frame < kFrameCount; ++frame) {
    const FrameMatch match =
        frames().Identify(frames().ClientAreaShowing(frame, GetParam().x, GetParam().y));
    EXPECT_EQ(match.frame, -1) << "frame " << frame << " matches with " << match.difference;
  }
}

INSTANTIATE_TEST_SUITE_P(Offsets, MisplacedFrameTest,
                         testing::Values(OffsetCase{1, 0}, OffsetCase{0, 1}, OffsetCase{-2, -2},
                                         OffsetCase{2, 2}));

// What is not a frame at all: an area not drawn yet, the view's background, the frames'
// own background colour.
class PlainAreaTest : public FrameSetTest, public testing::WithParamInterface<Rgb> {};

TEST_P(PlainAreaTest, IsNoFrameAndHasNoEdge) {
  const FrameMatch match =
      frames().Identify(Capture::Filled(kClientWidth, kClientHeight, GetParam()));
  EXPECT_EQ(match.frame, -1) << "matches with " << match.difference;
  EXPECT_FALSE(match.edge_intact);
}

INSTANTIATE_TEST_SUITE_P(Colours, PlainAreaTest,
                         testing::Values(Rgb{0, 0, 0}, Rgb{212, 208, 200}, Rgb{9, 165, 177}));

// The check for processes left behind: a grandchild whose parent has ended is adopted and
// seen as a child of this process.
TEST(ProcessesLeftBehind, AreSeenAsChildrenOfThisProcess) {
  AdoptOrphans();
  const Finished parent = RunToEnd({"sh", "-c", "sleep 60 & echo $!"}, Environment::Inherited());
  ASSERT_EQ(parent.status, (ExitStatus{true, 0, 0}));
  const std::string orphan = parent.standard_output.substr(0, parent.standard_output.find('\n'));
  // The shell's background child is still named sh until it has executed sleep.
  std::vector<std::string> children;
  EXPECT_TRUE(WaitUntil([&] {
    children = ChildrenOfThisProcess();
    return !children.empty() && children.front().starts_with(orphan + " sleep ");
  })) << (children.empty() ? "no child" : children.front());
  EXPECT_EQ(children.size(), 1u);
  kill(std::stoi(orphan), SIGKILL);
  waitpid(std::stoi(orphan), nullptr, 0);
  EXPECT_EQ(ChildrenOfThisProcess(), std::vector<std::string>{});
}

// ---- Captures of a window drawn at a scale ----------------------------------------------

// `capture` with every pixel as a scale x scale block.
Capture BlownUp(const Capture& capture, int scale) {
  Capture scaled;
  scaled.width = capture.width * scale;
  scaled.height = capture.height * scale;
  for (int y = 0; y < scaled.height; ++y) {
    for (int x = 0; x < scaled.width; ++x)
      scaled.pixels.push_back(capture.At(x / scale, y / scale));
  }
  return scaled;
}

TEST_F(FrameSetTest, ScaledCaptureOfExactBlocksIsSeenAsTheFrameAndAnyOtherIsNot) {
  const Capture shown = frames().ClientAreaShowing(7);
  for (const int scale : {2, 3}) {
    Capture scaled = BlownUp(shown, scale);
    const std::optional<Capture> view = ViewPixels(scaled, scale);
    ASSERT_TRUE(view.has_value()) << "scale " << scale;
    EXPECT_EQ(view->pixels, shown.pixels) << "scale " << scale;
    EXPECT_EQ(frames().Identify(*view).frame, 7) << "scale " << scale;

    // One client pixel of one block changed, as smoothing would: not a scaled frame.
    const std::size_t inside_a_block =
        static_cast<std::size_t>(200 * scale + 1) * scaled.width + 300 * scale + scale - 1;
    scaled.pixels[inside_a_block].r ^= 1;
    EXPECT_FALSE(ViewPixels(scaled, scale).has_value()) << "scale " << scale;
    // Sampled, each block is its top-left pixel, whatever else lies in it.
    EXPECT_EQ(SampledViewPixels(scaled, scale).pixels, shown.pixels) << "scale " << scale;
    const std::size_t block_corner =
        static_cast<std::size_t>(200 * scale) * scaled.width + 300 * scale;
    scaled.pixels[block_corner].g ^= 1;
    EXPECT_NE(SampledViewPixels(scaled, scale).At(300, 200), shown.At(300, 200))
        << "scale " << scale;
  }
  // At scale 1 a capture is its own view.
  ASSERT_TRUE(ViewPixels(shown, 1).has_value());
  EXPECT_EQ(ViewPixels(shown, 1)->pixels, shown.pixels);
}

// Waiting for a child: its status when it ends in time, nothing when it does not.
TEST(ChildProcessWait, GivesTheStatusOrNothingAtTheLimit) {
  ChildProcess quick({"sh", "-c", "echo out; echo err >&2; exit 3"}, Environment::Inherited());
  EXPECT_EQ(quick.WaitForExit(), (ExitStatus{true, 3, 0}));
  EXPECT_EQ(quick.StandardOutput(), "out\n");
  EXPECT_EQ(quick.StandardError(), "err\n");
  ChildProcess slow({"sleep", "60"}, Environment::Inherited());
  EXPECT_EQ(slow.WaitForExit(std::chrono::milliseconds(50)), std::nullopt);
  EXPECT_TRUE(slow.ResidentKilobytes().has_value());
  slow.Kill();
  EXPECT_EQ(slow.exit_status(), (ExitStatus{false, -1, SIGKILL}));
}

}  // namespace
}  // namespace radial::e2e
