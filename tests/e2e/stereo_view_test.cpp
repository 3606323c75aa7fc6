// The stereo views on X, end to end: with RADIAL_VIEW set, the screen shows the frames as
// that view makes them, worked out here from the committed JPEG files with a combination of
// the test's own (exact sRGB, Dubois's matrices, the picture in the middle on its background),
// and the start run, the keys and the quit behave as in the default view. A value that is no
// view's name shows the frames as they are.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>

#include "tests/e2e/session.hpp"

namespace radial::e2e {
namespace {

using Frame = std::vector<Rgb>;
constexpr int kHalf = kFrameWidth / 2;

Rgb& PixelOf(Frame& frame, int x, int y) {
  return frame[static_cast<std::size_t>(y) * kFrameWidth + x];
}

// The picture `make(x, y)` for each pixel of one eye's size, in columns 128 to 383, and the
// columns either side its background: the median of its outer ring, channel by channel.
void InTheMiddle(Frame& frame, const std::function<Rgb(int, int)>& make) {
  Frame picture(static_cast<std::size_t>(kHalf) * kFrameHeight);
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < kHalf; ++x) picture[static_cast<std::size_t>(y) * kHalf + x] = make(x, y);
  }
  std::array<std::vector<int>, 3> ring;
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < kHalf; ++x) {
      if (y != 0 && y != kFrameHeight - 1 && x != 0 && x != kHalf - 1) continue;
      const Rgb pixel = picture[static_cast<std::size_t>(y) * kHalf + x];
      ring[0].push_back(pixel.r);
      ring[1].push_back(pixel.g);
      ring[2].push_back(pixel.b);
    }
  }
  std::array<std::uint8_t, 3> median{};
  for (std::size_t channel = 0; channel < 3; ++channel) {
    std::sort(ring[channel].begin(), ring[channel].end());
    median[channel] = static_cast<std::uint8_t>(ring[channel][ring[channel].size() / 2]);
  }
  const Rgb background{median[0], median[1], median[2]};
  constexpr int kLeft = (kFrameWidth - kHalf) / 2;  // 128
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < kFrameWidth; ++x) {
      PixelOf(frame, x, y) = x >= kLeft && x < kLeft + kHalf
                                 ? picture[static_cast<std::size_t>(y) * kHalf + x - kLeft]
                                 : background;
    }
  }
}

// The left half of a decoded frame is the right eye's view, the right half the left eye's.
void Parallel(Frame& frame) {
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < kHalf; ++x) std::swap(PixelOf(frame, x, y), PixelOf(frame, x + kHalf, y));
  }
}

void Flat(Frame& frame) {
  const Frame decoded = frame;
  InTheMiddle(frame, [&decoded](int x, int y) {
    return decoded[static_cast<std::size_t>(y) * kFrameWidth + kHalf + x];
  });
}

double Linear(std::uint8_t level) {
  const double encoded = level / 255.0;
  return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}
std::uint8_t Encoded(double linear) {
  linear = std::clamp(linear, 0.0, 1.0);
  const double encoded =
      linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
  return static_cast<std::uint8_t>(std::lround(encoded * 255.0));
}

void RedCyan(Frame& frame) {
  // Dubois's red-cyan matrices: the output's red, green and blue from each eye's.
  constexpr double kLeftEye[3][3] = {
      {0.437, 0.449, 0.164}, {-0.062, -0.062, -0.024}, {-0.048, -0.050, -0.017}};
  constexpr double kRightEye[3][3] = {
      {-0.011, -0.032, -0.007}, {0.377, 0.761, 0.009}, {-0.026, -0.093, 1.234}};
  const Frame decoded = frame;
  InTheMiddle(frame, [&decoded, &kLeftEye, &kRightEye](int x, int y) {
    const Rgb right = decoded[static_cast<std::size_t>(y) * kFrameWidth + x];
    const Rgb left = decoded[static_cast<std::size_t>(y) * kFrameWidth + kHalf + x];
    const double left_light[3] = {Linear(left.r), Linear(left.g), Linear(left.b)};
    const double right_light[3] = {Linear(right.r), Linear(right.g), Linear(right.b)};
    std::uint8_t out[3];
    for (int row = 0; row < 3; ++row) {
      double light = 0;
      for (int column = 0; column < 3; ++column) {
        light += kLeftEye[row][column] * left_light[column] +
                 kRightEye[row][column] * right_light[column];
      }
      out[row] = Encoded(light);
    }
    return Rgb{out[0], out[1], out[2]};
  });
}

struct ViewCase {
  const char* name;         // the test's
  const char* radial_view;  // RADIAL_VIEW
  FrameSet::ShownAs shown_as;
};

const ViewCase kViews[] = {
    {"CrossEyed", "cross-eyed", {}},          {"Parallel", "parallel", Parallel},
    {"RedCyan", "red-cyan", RedCyan},         {"Flat", "flat", Flat},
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
    const std::optional<ClientArea> area = WaitForWindow(x_, kCaption);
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
