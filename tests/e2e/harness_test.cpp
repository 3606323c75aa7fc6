// The harness's own eyes, without an X server: every frame is told apart from the others,
// and what is not a frame, or not in its place, is reported as no frame.
#include <gtest/gtest.h>

#include "tests/e2e/harness/x_harness.hpp"
#include "window/geometry.hpp"

namespace radial::e2e {
namespace {

class FrameSetTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { frames_ = new FrameSet(RADIAL_FRAMES_DIR); }
  static void TearDownTestSuite() {
    delete frames_;
    frames_ = nullptr;
  }
  static inline FrameSet* frames_ = nullptr;
};

TEST_F(FrameSetTest, EveryFrameDrawnInItsPlaceIsToldApartFromAllOthers) {
  for (int frame = 0; frame < kFrameCount; ++frame) {
    const FrameMatch match = frames_->Identify(frames_->ClientAreaShowing(frame));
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
        frames_->Identify(frames_->ClientAreaShowing(frame, GetParam().x, GetParam().y));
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
  Capture capture;
  capture.width = kClientWidth;
  capture.height = kClientHeight;
  capture.pixels.assign(static_cast<std::size_t>(kClientWidth) * kClientHeight, GetParam());
  const FrameMatch match = frames_->Identify(capture);
  EXPECT_EQ(match.frame, -1) << "matches with " << match.difference;
  EXPECT_FALSE(match.edge_intact);
}

INSTANTIATE_TEST_SUITE_P(Colours, PlainAreaTest,
                         testing::Values(Rgb{0, 0, 0}, Rgb{212, 208, 200}, Rgb{9, 165, 177}));

}  // namespace
}  // namespace radial::e2e
