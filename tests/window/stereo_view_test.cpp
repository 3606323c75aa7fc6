// The stereo views on small synthetic pairs in every pixel layout: which eye's view lands
// where, the red-cyan combination in linear light, the placement in the middle and the fill;
// and how RADIAL_VIEW is read.
#include "window/stereo_view.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "window/geometry.hpp"

namespace radial {
namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kTeal{9, 165, 177};

// Where red, green and blue lie in each layout, by the layouts' names.
struct Layout {
  PixelLayout layout;
  int red, green, blue, fourth;
};
constexpr Layout kLayouts[] = {{PixelLayout::kBgrx, 2, 1, 0, 3},
                               {PixelLayout::kXrgb, 1, 2, 3, 0},
                               {PixelLayout::kRgba, 0, 1, 2, 3}};

// A picture of width x height pixels in one layout; rows padded, so the pitch counts.
class PairPicture {
 public:
  PairPicture(const Layout& layout, int width, int height)
      : layout_(layout),
        width_(width),
        height_(height),
        pitch_(width * 4 + 8),
        bytes_(static_cast<std::size_t>(pitch_ * height), 0) {}

  void Set(int x, int y, Rgb colour) {
    unsigned char* at = Address(x, y);
    at[layout_.red] = colour.r;
    at[layout_.green] = colour.g;
    at[layout_.blue] = colour.b;
  }
  Rgb At(int x, int y) const {
    const unsigned char* at = Address(x, y);
    return {at[layout_.red], at[layout_.green], at[layout_.blue]};
  }
  PixelArea Area() { return {bytes_.data(), width_, height_, pitch_, layout_.layout}; }

 private:
  unsigned char* Address(int x, int y) const {
    return const_cast<unsigned char*>(bytes_.data()) + y * pitch_ + x * 4;
  }
  Layout layout_;
  int width_, height_, pitch_;
  std::vector<unsigned char> bytes_;
};

std::string Text(Rgb colour) {
  return "(" + std::to_string(colour.r) + ", " + std::to_string(colour.g) + ", " +
         std::to_string(colour.b) + ")";
}

// ---- A pair with a one-pixel disparity ------------------------------------------------------
// 8 x 3 pixels, each eye's view 4 across: the right eye's view (the left half, as decoded) is
// black with a white mark at its column 2 of the middle row; the left eye's view (the right
// half) is white with a black mark at its column 1. The mark is one thing seen by the two eyes
// one pixel apart.
constexpr int kPairWidth = 8;
constexpr int kPairHeight = 3;

PairPicture SyntheticPair(const Layout& layout) {
  PairPicture pair(layout, kPairWidth, kPairHeight);
  for (int y = 0; y < kPairHeight; ++y) {
    for (int x = 0; x < kPairWidth / 2; ++x) {
      pair.Set(x, y, kBlack);
      pair.Set(kPairWidth / 2 + x, y, kWhite);
    }
  }
  pair.Set(2, 1, kWhite);                   // the right eye's mark
  pair.Set(kPairWidth / 2 + 1, 1, kBlack);  // the left eye's mark
  return pair;
}

struct ViewCase {
  StereoView view;
  // What each row shows, left to right; the first and last rows alike.
  std::array<Rgb, kPairWidth> outer_rows;
  std::array<Rgb, kPairWidth> middle_row;
};

const ViewCase kViewCases[] = {
    {StereoView::kCrossEyed,
     {kBlack, kBlack, kBlack, kBlack, kWhite, kWhite, kWhite, kWhite},
     {kBlack, kBlack, kWhite, kBlack, kWhite, kBlack, kWhite, kWhite}},
    // The left eye's view on the left: its mark now left of the right eye's.
    {StereoView::kParallel,
     {kWhite, kWhite, kWhite, kWhite, kBlack, kBlack, kBlack, kBlack},
     {kWhite, kBlack, kWhite, kWhite, kBlack, kBlack, kWhite, kBlack}},
    // The left eye's view in columns 2 to 5, white either side: its mark at column 3.
    {StereoView::kFlat,
     {kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite},
     {kWhite, kWhite, kWhite, kBlack, kWhite, kWhite, kWhite, kWhite}},
    // In columns 2 to 5: white to the left eye alone is red (Dubois's left matrix, clamped);
    // where the left eye sees its black mark on the right eye's black, black; where the right
    // eye sees its white mark on the left eye's white, white. Red either side.
    {StereoView::kRedCyan,
     {kRed, kRed, kRed, kRed, kRed, kRed, kRed, kRed},
     {kRed, kRed, kRed, kBlack, kWhite, kRed, kRed, kRed}},
};

TEST(StereoViewTest, EachViewPutsEachEyesViewInItsPlace) {
  for (const Layout& layout : kLayouts) {
    for (const ViewCase& test : kViewCases) {
      PairPicture pair = SyntheticPair(layout);
      ShowInView(test.view, pair.Area());
      for (int y = 0; y < kPairHeight; ++y) {
        const auto& row = y == 1 ? test.middle_row : test.outer_rows;
        for (int x = 0; x < kPairWidth; ++x) {
          EXPECT_EQ(Text(pair.At(x, y)), Text(row[static_cast<std::size_t>(x)]))
              << StereoViewName(test.view) << ", layout " << static_cast<int>(layout.layout)
              << ", pixel (" << x << ", " << y << ")";
        }
      }
    }
  }
}

// ---- Red-cyan: Dubois's matrices in linear light --------------------------------------------
struct ColourCase {
  const char* name;
  Rgb left_eye;
  Rgb right_eye;
  Rgb shown;  // worked out by hand: sRGB decoded, both matrices, clamped, encoded, rounded
};

const ColourCase kColourCases[] = {
    {"white to the right eye alone is cyan", kBlack, kWhite, {0, 255, 255}},
    {"grey to both eyes stays that grey (each output row sums to 1)",
     {128, 128, 128},
     {128, 128, 128},
     {128, 128, 128}},
    // Combined on the encoded values instead, the red would be 105 and the green 139.
    {"in linear light, not on encoded values", {200, 40, 40}, {40, 200, 40}, {136, 172, 0}},
    {"red to the left eye and blue to the right", kRed, {0, 0, 255}, {175, 0, 255}},
    {"the frames' teal to both eyes", kTeal, kTeal, {131, 139, 184}},
};

TEST(StereoViewTest, RedCyanCombinesTheTwoEyesInLinearLight) {
  for (const Layout& layout : kLayouts) {
    for (const ColourCase& test : kColourCases) {
      PairPicture pair(layout, 2, 1);
      pair.Set(0, 0, test.right_eye);
      pair.Set(1, 0, test.left_eye);
      ShowInView(StereoView::kRedCyan, pair.Area());
      EXPECT_EQ(Text(pair.At(0, 0)), Text(test.shown)) << test.name;
    }
  }
}

// ---- Placement and fill on a frame's width --------------------------------------------------
// Each eye's view a gradient across, so every column says where it came from.
Rgb Gradient(int column, bool left_eye) {
  return {static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(left_eye ? 200 : 50),
          static_cast<std::uint8_t>(255 - column)};
}

TEST(StereoViewTest, OnePictureStandsInColumns128To383OfTheFrame) {
  const Layout& layout = kLayouts[0];
  PairPicture frame(layout, kFrameWidth, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < kFrameWidth / 2; ++x) {
      frame.Set(x, y, Gradient(x, false));
      frame.Set(kFrameWidth / 2 + x, y, Gradient(x, true));
    }
  }
  ShowInView(StereoView::kFlat, frame.Area());
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < kFrameWidth / 2; ++x) {
      ASSERT_EQ(Text(frame.At(128 + x, y)), Text(Gradient(x, true))) << "column " << 128 + x;
    }
  }
  // The fill is one colour on both sides, the same in every row.
  const Rgb fill = frame.At(0, 0);
  for (int y = 0; y < 4; ++y) {
    for (const int x : {0, 127, 384, kFrameWidth - 1}) {
      EXPECT_EQ(Text(frame.At(x, y)), Text(fill)) << "column " << x << ", row " << y;
    }
  }
}

TEST(StereoViewTest, TheFillIsTheBackgroundEvenWhereThePictureTouchesItsSide) {
  for (const StereoView view : {StereoView::kFlat, StereoView::kRedCyan}) {
    PairPicture pair(kLayouts[2], 12, 5);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 12; ++x) pair.Set(x, y, kTeal);
    }
    // Something dark reaches the left edge of both eyes' views, on three of five rows.
    for (int y = 1; y < 4; ++y) {
      pair.Set(0, y, kBlack);
      pair.Set(6, y, kBlack);
    }
    ShowInView(view, pair.Area());
    const Rgb background = pair.At(5, 0);  // a corner of the picture, far from the dark
    EXPECT_NE(Text(background), Text(kBlack));
    for (int y = 0; y < 5; ++y) {
      for (const int x : {0, 2, 9, 11}) {
        EXPECT_EQ(Text(pair.At(x, y)), Text(background))
            << StereoViewName(view) << ": column " << x << ", row " << y;
      }
    }
    EXPECT_EQ(Text(pair.At(3, 2)), Text(kBlack)) << "the dark edge itself stays in the picture";
  }
}

// ---- The twelve frames --------------------------------------------------------------------
TEST(StereoViewTest, TheDefaultViewSharesTheDecodedFramesAndAnotherMakesItsOwn) {
  const FramePixels decoded = FramePixels::Allocate(PixelLayout::kRgba);
  for (int index = 0; index < kFrameCount; ++index) {
    std::memset(decoded.Frame(index), index * 16, FramePixels::kFrameBytes);
  }
  EXPECT_EQ(FramesInView(decoded, StereoView::kCrossEyed).Frame(0), decoded.Frame(0));

  const FramePixels flat = FramesInView(decoded, StereoView::kFlat);
  ASSERT_NE(flat.block(), decoded.block());
  EXPECT_EQ(flat.layout(), PixelLayout::kRgba);
  for (int index = 0; index < kFrameCount; ++index) {
    EXPECT_EQ(decoded.Frame(index)[0], index * 16) << "the decoded frames stay as they were";
    EXPECT_EQ(flat.Frame(index)[kFrameWidth * 2], index * 16) << "frame " << index;
  }
}

// ---- RADIAL_VIEW ----------------------------------------------------------------------------
struct NameCase {
  const char* value;
  StereoView view;
};

const NameCase kNameCases[] = {
    {nullptr, StereoView::kCrossEyed},          {"", StereoView::kCrossEyed},
    {"cross-eyed", StereoView::kCrossEyed},     {"parallel", StereoView::kParallel},
    {"red-cyan", StereoView::kRedCyan},         {"flat", StereoView::kFlat},
    {"Parallel", StereoView::kCrossEyed},       {"red_cyan", StereoView::kCrossEyed},
    {"flat ", StereoView::kCrossEyed},          {"anaglyph", StereoView::kCrossEyed},
    {"parallel\nflat", StereoView::kCrossEyed},
};

TEST(StereoViewTest, RadialViewNamesAViewAndAnythingElseIsIgnored) {
  for (const NameCase& test : kNameCases) {
    EXPECT_EQ(StereoViewFromEnvironment(test.value), test.view)
        << (test.value == nullptr ? "unset" : test.value);
  }
  for (const StereoView view : kStereoViews) {
    EXPECT_EQ(StereoViewNamed(StereoViewName(view)), view);
  }
}

}  // namespace
}  // namespace radial
