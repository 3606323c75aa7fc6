// The committed frames keep the frame format, and the check rejects files that break it in one
// place each.
#include "jpeg_format.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "fixture_encoder.hpp"
#include "tests/support/decoded_image.hpp"

namespace frames_check {

using radial::test_jpeg::DecodeJpeg;
using radial::test_jpeg::FramePath;
using radial::test_jpeg::ReadFile;
using radial::test_jpeg::RgbImage;
namespace {

// Joins the property names with ", " in the set's order, which follows the enum's order; an empty
// set reads "none".
std::string describe(const std::set<Property>& properties) {
  std::string text;
  for (const Property property : properties) {
    text += (text.empty() ? "" : ", ") + name(property);
  }
  return text.empty() ? "none" : text;
}

// Puts each detail on its own indented line, starting with a newline so the first finding does not
// share the line of "breaks:"; no details give an empty string.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += "\n  " + line;
  }
  return text;
}

// The parameter is the frame's index, turned into a file path by FramePath.
class CommittedFrame : public testing::TestWithParam<int> {};

TEST_P(CommittedFrame, KeepsTheFrameFormat) {
  const std::string path = FramePath(RADIAL_FRAMES_DIR, GetParam());
  std::vector<std::string> details;
  // Committed frames are checked with the size rule too, unlike most fixtures below.
  const std::set<Property> broken = brokenProperties(ReadFile(path), kFrameBytes, &details);
  EXPECT_TRUE(broken.empty()) << path << " breaks:" << joined(details);
}

// testing::Range excludes its end, so this checks frames 0 through 11, twelve in all.
INSTANTIATE_TEST_SUITE_P(Frames, CommittedFrame, testing::Range(0, 12));

// The pixels of frame 0, the source of every fixture.
const RgbImage& framePixels() {
  // A function-local static: frame 0 is read and decoded once, on first use, and every fixture
  // after that shares the same pixels.
  static const RgbImage pixels = DecodeJpeg(ReadFile(FramePath(RADIAL_FRAMES_DIR, 0)));
  return pixels;
}

// Frame 0's pixels encoded with the frame format's settings after change has had its say.
std::vector<std::uint8_t> encoded(const std::function<void(EncoderSettings&)>& change = {}) {
  EncoderSettings settings;
  // An empty std::function means no change, so encoded() gives the default settings, which the
  // good_settings case expects to break nothing.
  if (change) {
    change(settings);
  }
  return encodeFixture(framePixels(), settings);
}

// The bytes are made lazily by make, so no file is encoded until its test runs.
struct WrongFile {
  const char* label;
  std::function<std::vector<std::uint8_t>()> make;
  ByteRange range;  // most fixtures are checked without the size rule
  std::set<Property> expectedBroken;
};

// Names the case by its label in test listings.
void PrintTo(const WrongFile& c, std::ostream* out) { *out << c.label; }

// A default ByteRange spans 0 to SIZE_MAX, so no file can break the size rule under it.
constexpr ByteRange kAnySize{};

// Each case changes one thing, and expectedBroken lists every property that change breaks. For
// example, progressive coding breaks both Baseline and HuffmanTables, and grayscale breaks
// Components, QuantTables and HuffmanTables.
const WrongFile kWrongFiles[] = {
    {"good_settings", [] { return encoded(); }, kAnySize, {}},
    {"progressive",
     [] { return encoded([](EncoderSettings& s) { s.progressive = true; }); },
     kAnySize,
     {Property::Baseline, Property::HuffmanTables}},
    {"chroma_444",
     [] { return encoded([](EncoderSettings& s) { s.fullChroma = true; }); },
     kAnySize,
     {Property::Components}},
    {"restart_interval",
     [] { return encoded([](EncoderSettings& s) { s.restartRows = 4; }); },
     kAnySize,
     {Property::RestartMarkers}},
    {"thumbnail", [] { return withThumbnail(encoded()); }, kAnySize, {Property::Thumbnail}},
    {"half_size",
     [] { return encodeFixture(halfSize(framePixels()), {}); },
     kAnySize,
     {Property::Dimensions}},
    {"density_72_dpi",
     [] { return encoded([](EncoderSettings& s) { s.density = 72; }); },
     kAnySize,
     {Property::Density}},
    {"density_without_unit",
     [] { return encoded([](EncoderSettings& s) { s.densityUnit = 0; }); },
     kAnySize,
     {Property::Density}},
    {"jfif_1_02",
     [] { return encoded([](EncoderSettings& s) { s.jfifMinorVersion = 2; }); },
     kAnySize,
     {Property::Jfif}},
    {"no_jfif_header",
     [] { return encoded([](EncoderSettings& s) { s.writeJfif = false; }); },
     kAnySize,
     {Property::Jfif}},
    {"grayscale",
     [] { return encoded([](EncoderSettings& s) { s.grayscale = true; }); },
     kAnySize,
     {Property::Components, Property::QuantTables, Property::HuffmanTables}},
    {"comment_marker",
     [] { return encoded([](EncoderSettings& s) { s.comment = "made by hand"; }); },
     kAnySize,
     {Property::ExtraMarkers}},
    {"precision_12", [] { return withPrecision(encoded(), 12); }, kAnySize, {Property::Precision}},
    {"truncated",
     [] {
       std::vector<std::uint8_t> bytes = encoded();
       // Cutting the file in half leaves it ending inside a segment or the coded data with no EOI,
       // which should break Markers alone.
       bytes.resize(bytes.size() / 2);
       return bytes;
     },
     kAnySize,
     {Property::Markers}},
    {"too_small",
     [] { return encoded([](EncoderSettings& s) { s.quality = 40; }); },
     kFrameBytes,
     {Property::FileSize}},
    {"too_large",
     [] { return encoded([](EncoderSettings& s) { s.quality = 100; }); },
     kFrameBytes,
     {Property::FileSize}},
};

class WrongFileCase : public testing::TestWithParam<WrongFile> {};

TEST_P(WrongFileCase, IsRejectedForExactlyWhatItBreaks) {
  const WrongFile& wrong = GetParam();
  std::vector<std::string> details;
  const std::set<Property> broken = brokenProperties(wrong.make(), wrong.range, &details);
  // The whole set is compared, so a property found but not expected fails the case as much as one
  // expected but missed.
  EXPECT_EQ(broken, wrong.expectedBroken) << "found: " << describe(broken) << joined(details)
                                          << "\nexpected: " << describe(wrong.expectedBroken);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WrongFileCase, testing::ValuesIn(kWrongFiles),
                         [](const testing::TestParamInfo<WrongFile>& info) {
                           // The label becomes the test name, and gtest only accepts letters,
                           // digits and underscores there, hence labels like density_72_dpi.
                           return info.param.label;
                         });

}  // namespace
}  // namespace frames_check
