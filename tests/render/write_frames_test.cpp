// The renderer end to end at a small size: it writes a picture of the engine on the teal
// background, gives the same bytes whatever the thread count, sizes files into a byte range,
// fails naming the frame when no setting lands, renders the icon, and parses its command line.
#include "write_frames.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "frame.hpp"
#include "jpeg_writer.hpp"
#include "options.hpp"
#include "tests/support/decoded_image.hpp"

namespace {

// The background colour every frame is drawn on, as RGB; picture pixels are measured against it
// one channel at a time.
constexpr int kBackground[3] = {9, 165, 177};

// Options for a render quick enough for every test run: 128 x 96, four rays a pixel.
render::Options smallRender(int frame, const std::string& output) {
  render::Options options;
  options.width = 128;
  options.height = 96;
  options.samples = 2;
  // A single frame keeps the run short, and the byte range from one byte to ten million is wide
  // enough for any picture this small.
  options.frames = {frame};
  options.outputFile = output;
  options.range = {1, 10'000'000};
  return options;
}

// Each test writes under the test framework's temporary folder with its own suffix so that tests
// do not share a file; "small" gives render_test_small.jpg.
std::string outputPath(const std::string& name) {
  return (std::filesystem::path(testing::TempDir()) / ("render_test_" + name + ".jpg")).string();
}

// Sum of the absolute differences over the three channels: a pixel of (12, 160, 177) is 3 + 5 + 0
// = 8 away, inside the tolerance of 9 that the corner checks allow.
int distanceFromBackground(const std::uint8_t* p) {
  return std::abs(p[0] - kBackground[0]) + std::abs(p[1] - kBackground[1]) +
         std::abs(p[2] - kBackground[2]);
}

TEST(SmallRender, ShowsTheEngineInBothHalvesOnTheBackground) {
  const std::string path = outputPath("small");
  std::ostringstream log;
  // writeFrames returns 0 on success, and the log is printed when it does not.
  ASSERT_EQ(render::writeFrames(smallRender(2, path), log), 0) << log.str();

  const radial::test_jpeg::RgbImage image =
      radial::test_jpeg::DecodeJpeg(radial::test_jpeg::ReadFile(path));
  ASSERT_EQ(image.width, 128);
  ASSERT_EQ(image.height, 96);
  // The picture is two halves 64 pixels wide; these are the four corners of each half, and each
  // should show only background.
  const struct {
    int x;
    int y;
  } corners[] = {
      {0, 0}, {63, 0}, {0, 95}, {63, 95}, {64, 0}, {127, 0}, {64, 95}, {127, 95},
  };
  for (const auto& corner : corners) {
    EXPECT_LE(distanceFromBackground(image.pixel(corner.x, corner.y)), 9)
        << corner.x << ", " << corner.y;
  }
  // The hub sits in the middle of each half.
  for (const int middle : {32, 96}) {
    // Columns 32 and 96 are the centres of the left and right halves and row 48 is the vertical
    // centre; a distance above 60 means something other than background is drawn there.
    EXPECT_GT(distanceFromBackground(image.pixel(middle, 48)), 60)
        << "nothing at the middle of x = " << middle;
  }
  std::filesystem::remove(path);
}

TEST(SmallRender, GivesTheSameBytesWhateverTheThreadCount) {
  std::vector<std::vector<std::uint8_t>> files;
  // The same frame is rendered with one thread and with three, and the raw file bytes are
  // compared, so any difference in the output caused by the order of work fails the test.
  for (const int threads : {1, 3}) {
    const std::string path = outputPath("threads" + std::to_string(threads));
    render::Options options = smallRender(7, path);
    options.threads = threads;
    std::ostringstream log;
    ASSERT_EQ(render::writeFrames(options, log), 0) << log.str();
    files.push_back(radial::test_jpeg::ReadFile(path));
    std::filesystem::remove(path);
  }
  EXPECT_EQ(files[0], files[1]);
}

TEST(SmallRender, FailsNamingTheFrameWhenNoSettingReachesTheByteRange) {
  // A picture this small cannot fill a frame's 27 kB at any quality.
  const std::string path = outputPath("unreachable");
  // The file is removed first so that the existence check below sees only what this run leaves; a
  // frame that fails must write no file.
  std::filesystem::remove(path);
  render::Options options = smallRender(4, path);
  options.range = {27460, 27873};
  std::ostringstream log;
  // 1 is the failure status, and the message must carry the frame number so that the log names the
  // frame that missed.
  EXPECT_EQ(render::writeFrames(options, log), 1);
  EXPECT_NE(log.str().find("frame 4:"), std::string::npos) << log.str();
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(ByteRangeSearch, LandsInANarrowRangeNearTheMiddle) {
  render::FrameSettings settings;
  settings.render.width = 192;
  settings.render.height = 144;
  settings.render.samples = 1;
  const render::Image image = render::renderFrame(settings, 0);
  // A range around the size some scale gives, two hundredths wide.
  const std::size_t reference = render::encodeJpeg(image, 0.4).size();
  // The range is the reference size plus or minus one per cent, by integer division: a reference
  // of 5000 bytes gives 4950 to 5050.
  const render::ByteRange range{reference - reference / 100, reference + reference / 100};

  const render::SizedJpeg sized = render::encodeWithinRange(image, range);
  ASSERT_TRUE(sized.landed);
  EXPECT_GE(sized.bytes.size(), range.minBytes);
  EXPECT_LE(sized.bytes.size(), range.maxBytes);
  // Encoding again at the reported scale must give exactly the same bytes, which also requires the
  // encoder to give one result for one image and one scale.
  EXPECT_EQ(sized.bytes, render::encodeJpeg(image, sized.quantScale))
      << "the scale reported is not the one used";
}

TEST(Icon, IsTheEngineOnATransparentSquareWithSoftEdges) {
  render::FrameSettings settings;
  settings.render.width = 32;
  // Only the width is set, yet the asserts below expect a 32 by 32 square.
  settings.render.samples = 3;
  const render::RgbaImage icon = render::renderIcon(settings, render::IconSettings{});
  ASSERT_EQ(icon.width, 32);
  ASSERT_EQ(icon.height, 32);
  for (const auto& [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}}) {
    EXPECT_EQ(icon.pixel(x, y)[3], 0) << "corner " << x << ", " << y << " is not transparent";
  }
  EXPECT_EQ(icon.pixel(16, 16)[3], 255) << "the hub does not cover the middle";
  // Pixels with an alpha strictly between 0 and 255 are edge pixels that are only partly covered;
  // more than 16 of them shows that the outline is softened rather than hard.
  int partlyCovered = 0;
  for (int y = 0; y < icon.height; ++y) {
    for (int x = 0; x < icon.width; ++x) {
      const int alpha = icon.pixel(x, y)[3];
      partlyCovered += alpha > 0 && alpha < 255;
    }
  }
  EXPECT_GT(partlyCovered, 16) << "the outline is not smoothed";
}

struct CommandLine {
  const char* label;
  std::vector<std::string> arguments;
  const char* errorContains;  // nullptr: the arguments are accepted
};

// Names the case by its label in test listings.
void PrintTo(const CommandLine& c, std::ostream* out) { *out << c.label; }

// Each rejected case gives a fragment that the error message must contain; it is matched as a
// substring, not as the whole message.
const CommandLine kCommandLines[] = {
    {"defaults", {}, nullptr},
    {"small_single_frame",
     {"--width", "64", "--height", "48", "--frame", "3", "--output", "x.jpg"},
     nullptr},
    {"odd_width", {"--width", "101"}, "even"},
    {"frame_past_the_loop", {"--frame", "12"}, "--frame must be 0 to 11"},
    {"output_without_one_frame", {"--output", "x.jpg"}, "exactly one --frame"},
    {"output_with_two_frames",
     {"--frame", "1", "--frame", "2", "--output", "x.jpg"},
     "exactly one --frame"},
    {"range_upside_down", {"--min-bytes", "900", "--max-bytes", "800"}, "above"},
    {"not_a_number", {"--samples", "four"}, "not a whole number"},
    {"missing_value", {"--samples"}, "missing value"},
    {"unknown_flag", {"--quality", "90"}, "unknown option"},
    {"icons_at_two_sizes", {"--icon", "16", "--icon", "256", "--out-dir", "icons"}, nullptr},
    {"one_icon_to_a_file", {"--icon", "48", "--output", "x.png"}, nullptr},
    {"icon_of_no_size", {"--icon", "0"}, "--icon must be 1 to 1024"},
    {"icon_with_a_frame", {"--icon", "32", "--frame", "2"}, "do not mix"},
    {"output_with_two_icons", {"--icon", "16", "--icon", "32", "--output", "x.png"}, "exactly one"},
};

class CommandLineCase : public testing::TestWithParam<CommandLine> {};

TEST_P(CommandLineCase, IsAcceptedOrRejectedWithItsReason) {
  const CommandLine& line = GetParam();
  std::string error;
  // parseOptions gives an empty optional on rejection and puts the reason in error.
  const auto options = render::parseOptions(line.arguments, error);
  if (line.errorContains == nullptr) {
    EXPECT_TRUE(options.has_value()) << error;
  } else {
    EXPECT_FALSE(options.has_value());
    EXPECT_NE(error.find(line.errorContains), std::string::npos) << error;
  }
}

INSTANTIATE_TEST_SUITE_P(Options, CommandLineCase, testing::ValuesIn(kCommandLines),
                         [](const testing::TestParamInfo<CommandLine>& info) {
                           // The label becomes the test name, so labels must be unique and use
                           // only characters that test names allow.
                           return info.param.label;
                         });

TEST(Options, DefaultsRenderAllTwelveFramesAtFullSizeIntoTheFrameRange) {
  std::string error;
  const auto options = render::parseOptions({}, error);
  ASSERT_TRUE(options.has_value());
  EXPECT_EQ(options->width, 512);
  EXPECT_EQ(options->height, 384);
  // An empty frame list is what stands for all twelve frames.
  EXPECT_TRUE(options->frames.empty());
  EXPECT_EQ(options->range.minBytes, 27460u);
  EXPECT_EQ(options->range.maxBytes, 27873u);
}

}  // namespace
