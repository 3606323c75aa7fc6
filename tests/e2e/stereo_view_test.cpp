// The stereo views on X, end to end: with RADIAL_VIEW set, the screen shows the frames as
// that view makes them, worked out from the committed JPEG files the tests' own way
// (harness/stereo_views.hpp), and the start run, the keys and the quit behave as in the default
// view. A value that is no view's name shows the frames as they are.
#include <memory>

#include "tests/e2e/harness/stereo_views.hpp"
#include "tests/e2e/session.hpp"

namespace radial::e2e {
namespace {

struct ViewCase {
  const char* name;         // the test's
  const char* radial_view;  // RADIAL_VIEW
  FrameSet::ShownAs shown_as;
};

const ViewCase kViews[] = {
    {"CrossEyed", "cross-eyed", {}},          {"Parallel", "parallel", ShowParallel},
    {"RedCyan", "red-cyan", ShowRedCyan},     {"Flat", "flat", ShowFlat},
    {"UnknownValueIgnored", "wall-eyed", {}}, {"EmptyValueIgnored", "", {}},
};

class StereoView : public ProgramTest, public testing::WithParamInterface<ViewCase> {
 protected:
  void StartInTheView() {
    view_frames_ = std::make_unique<FrameSet>(RADIAL_FRAMES_DIR, GetParam().shown_as);
    Environment environment = server_.ClientEnvironment();
    environment.Set("RADIAL_VIEW", GetParam().radial_view);
    input_.Run({"mousemove", "--sync", "0", "0"});  // as Launch: off where the window shows
    program_.emplace(std::vector<std::string>{RADIAL_PROGRAM}, environment);
    const std::optional<WindowOnScreen> area = WaitForWindow(x_, kCaption);
    ASSERT_TRUE(area.has_value()) << "no window named \"" << kCaption << "\" was mapped";
    screen_.emplace(x_, *view_frames_, *area);
  }

  std::unique_ptr<FrameSet> view_frames_;
};

TEST_P(StereoView, TheStartRunPlaysTheViewsPictures) {
  ASSERT_NO_FATAL_FAILURE(StartInTheView());
  const std::vector<Screen::Sighting> seen = screen_->WatchChanges(13);
  ASSERT_EQ(seen.size(), 13u) << "the view's pictures do not play: " << SightedFrames(seen);
  ExpectForwardOneFrameATick(seen);

  // The program rounds red-cyan's light through tables, this test exactly: a level apart on a
  // few pixels at most.
  const FrameMatch match = screen_->Look();
  EXPECT_GE(match.frame, 0);
  EXPECT_TRUE(match.edge_intact);
  EXPECT_LT(match.difference, 0.05) << "frame " << match.frame;
}

TEST_P(StereoView, KeysStepTheViewAndEscapeQuits) {
  ASSERT_NO_FATAL_FAILURE(StartInTheView());
  const std::optional<int> stopped = StopAnimation();
  ASSERT_TRUE(stopped.has_value());
  input_.Key("slash");
  EXPECT_EQ(screen_->WaitForChangeFrom(*stopped), FrameAt(*stopped, -1));
  EXPECT_EQ(screen_->WaitForStill(kStillSpan), FrameAt(*stopped, -1));
  input_.Key("Escape");
  EXPECT_EQ(Exit(), kExitedCleanly);
}

INSTANTIATE_TEST_SUITE_P(Views, StereoView, testing::ValuesIn(kViews),
                         [](const testing::TestParamInfo<ViewCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace radial::e2e
