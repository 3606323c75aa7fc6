// The window at a whole-number scale: how the scale is chosen, how pointer positions map back
// to view units, and the view painted at scale 2 and 3 under SDL's offscreen driver.
#include "window/scale.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/window/sdl_forms_fixture.hpp"
#include "window/geometry.hpp"
#include "window/sdl/scaled_copy.hpp"
#include "window/sdl/sdl_forms.hpp"

namespace radial {
namespace {

// The runner's own desktop scale would change the size of every window these tests build,
// here and in sdl_forms_test.cpp; the tests that want a scale set it themselves.
class NoDesktopScale final : public testing::Environment {
 public:
  void SetUp() override {
    unsetenv("RADIAL_SCALE");
    unsetenv("GDK_SCALE");
  }
};
[[maybe_unused]] testing::Environment* const kNoDesktopScale =
    testing::AddGlobalTestEnvironment(new NoDesktopScale);

// ---- Choosing the scale -----------------------------------------------------------------

struct ScaleCase {
  const char* name;
  ScaleSources sources;
  int scale;
};

// A usable area where every scale up to 4 fits, and the ones a desktop at 200 % may have.
constexpr int kRoomy = 4096;
// The frame where no window manager runs, and openbox's (a 1-pixel border around a 22-pixel
// title bar).
constexpr FrameSize kNoFrame{0, 0};
constexpr FrameSize kOpenboxFrame{2, 24};

const ScaleCase kScaleCases[] = {
    {"nothing set", {}, 1},
    {"RADIAL_SCALE alone", {"3", nullptr, nullptr, kRoomy, kRoomy}, 3},
    {"GDK_SCALE alone", {nullptr, "2", nullptr, kRoomy, kRoomy}, 2},
    {"Xft.dpi 192 alone", {nullptr, nullptr, "192", kRoomy, kRoomy}, 2},
    {"Xft.dpi 96", {nullptr, nullptr, "96", kRoomy, kRoomy}, 1},
    {"Xft.dpi written as a fraction", {nullptr, nullptr, "192.0", kRoomy, kRoomy}, 2},
    // dpi / 96 rounded to nearest, halves down.
    {"Xft.dpi 143: 1.49", {nullptr, nullptr, "143", kRoomy, kRoomy}, 1},
    {"Xft.dpi 144: 1.5 rounds down", {nullptr, nullptr, "144", kRoomy, kRoomy}, 1},
    {"Xft.dpi 145: 1.51", {nullptr, nullptr, "145", kRoomy, kRoomy}, 2},
    {"Xft.dpi 240: 2.5 rounds down", {nullptr, nullptr, "240", kRoomy, kRoomy}, 2},
    {"Xft.dpi 288", {nullptr, nullptr, "288", kRoomy, kRoomy}, 3},
    {"Xft.dpi 72: below 96 stays 1", {nullptr, nullptr, "72", kRoomy, kRoomy}, 1},
    // Priority: RADIAL_SCALE, then GDK_SCALE, then Xft.dpi.
    {"RADIAL_SCALE over GDK_SCALE and Xft.dpi", {"1", "2", "288", kRoomy, kRoomy}, 1},
    {"GDK_SCALE over Xft.dpi", {nullptr, "1", "192", kRoomy, kRoomy}, 1},
    {"GDK_SCALE over Xft.dpi, upward", {nullptr, "3", "96", kRoomy, kRoomy}, 3},
    // Unreadable values are skipped and the next source is taken.
    {"RADIAL_SCALE 0", {"0", "2", nullptr, kRoomy, kRoomy}, 2},
    {"RADIAL_SCALE 5: above 4", {"5", nullptr, "192", kRoomy, kRoomy}, 2},
    {"RADIAL_SCALE negative", {"-2", "3", nullptr, kRoomy, kRoomy}, 3},
    {"RADIAL_SCALE not a number", {"big", nullptr, "288", kRoomy, kRoomy}, 3},
    {"RADIAL_SCALE empty", {"", "2", nullptr, kRoomy, kRoomy}, 2},
    {"RADIAL_SCALE with a fraction", {"2.5", nullptr, nullptr, kRoomy, kRoomy}, 1},
    {"RADIAL_SCALE with trailing text", {"2x", nullptr, nullptr, kRoomy, kRoomy}, 1},
    {"RADIAL_SCALE with a blank", {" 2", nullptr, nullptr, kRoomy, kRoomy}, 1},
    {"RADIAL_SCALE far beyond long", {"99999999999999999999999", "2", nullptr, kRoomy, kRoomy}, 2},
    {"GDK_SCALE 0", {nullptr, "0", "192", kRoomy, kRoomy}, 2},
    {"GDK_SCALE huge", {nullptr, "1000", "192", kRoomy, kRoomy}, 2},
    {"GDK_SCALE negative", {nullptr, "-1", "288", kRoomy, kRoomy}, 3},
    {"GDK_SCALE with a fraction", {nullptr, "1.5", "192", kRoomy, kRoomy}, 2},
    {"Xft.dpi 0", {nullptr, nullptr, "0", kRoomy, kRoomy}, 1},
    {"Xft.dpi negative", {nullptr, nullptr, "-192", kRoomy, kRoomy}, 1},
    {"Xft.dpi not a number", {nullptr, nullptr, "high", kRoomy, kRoomy}, 1},
    {"Xft.dpi not finite", {nullptr, nullptr, "inf", kRoomy, kRoomy}, 1},
    {"Xft.dpi NaN", {nullptr, nullptr, "nan", kRoomy, kRoomy}, 1},
    {"Xft.dpi huge", {nullptr, nullptr, "1e300", kRoomy, kRoomy}, 1},
    {"Xft.dpi with trailing text", {nullptr, nullptr, "192dpi", kRoomy, kRoomy}, 1},
    // The display's own scale, where SDL reports one: last, rounded as a density is.
    {"display scale 2 alone", {nullptr, nullptr, nullptr, kRoomy, kRoomy, 2.0}, 2},
    {"display scale 3 alone", {nullptr, nullptr, nullptr, kRoomy, kRoomy, 3.0}, 3},
    {"display scale 1.5 rounds down", {nullptr, nullptr, nullptr, kRoomy, kRoomy, 1.5}, 1},
    {"display scale 1.75", {nullptr, nullptr, nullptr, kRoomy, kRoomy, 1.75}, 2},
    {"display scale 2.5 rounds down", {nullptr, nullptr, nullptr, kRoomy, kRoomy, 2.5}, 2},
    {"Xft.dpi over the display scale", {nullptr, nullptr, "96", kRoomy, kRoomy, 2.0}, 1},
    {"GDK_SCALE over the display scale", {nullptr, "3", nullptr, kRoomy, kRoomy, 2.0}, 3},
    {"RADIAL_SCALE over the display scale", {"1", nullptr, nullptr, kRoomy, kRoomy, 3.0}, 1},
    {"Xft.dpi unreadable: display scale", {nullptr, nullptr, "high", kRoomy, kRoomy, 2.0}, 2},
    {"display scale 0", {nullptr, nullptr, nullptr, kRoomy, kRoomy, 0.0}, 1},
    {"display scale negative", {nullptr, nullptr, nullptr, kRoomy, kRoomy, -2.0}, 1},
    {"display scale huge", {nullptr, nullptr, nullptr, kRoomy, kRoomy, 1e300}, 1},
    {"display scale NaN", {nullptr, nullptr, nullptr, kRoomy, kRoomy, std::nan("")}, 1},
    {"display scale 2 on a 1024 x 700 area", {nullptr, nullptr, nullptr, 1024, 700, 2.0}, 1},
    // The fit rule: reduced one step at a time until 512s x 384s and the window's frame fit the
    // usable area. A frame the desktop publishes counts as it is, at every scale.
    {"192 dpi on a 1024 x 700 area", {nullptr, nullptr, "192", 1024, 700, 0.0, kNoFrame}, 1},
    {"192 dpi on exactly 1024 x 768, no frame",
     {nullptr, nullptr, "192", 1024, 768, 0.0, kNoFrame},
     2},
    {"192 dpi one pixel too narrow", {nullptr, nullptr, "192", 1023, 768, 0.0, kNoFrame}, 1},
    {"192 dpi on 1024 x 768 with openbox's frame",
     {nullptr, nullptr, "192", 1024, 768, 0.0, kOpenboxFrame},
     1},
    {"192 dpi: the frame just fits", {nullptr, nullptr, "192", 1026, 792, 0.0, kOpenboxFrame}, 2},
    {"192 dpi: the frame one pixel too high",
     {nullptr, nullptr, "192", 1026, 791, 0.0, kOpenboxFrame},
     1},
    {"192 dpi: the frame one pixel too wide",
     {nullptr, nullptr, "192", 1025, 792, 0.0, kOpenboxFrame},
     1},
    {"RADIAL_SCALE 3 on 1600 x 1200: a published frame does not grow",
     {"3", nullptr, nullptr, 1600, 1200, 0.0, FrameSize{10, 48}},
     3},
    {"RADIAL_SCALE 3 on 1600 x 1200: two rows more of frame",
     {"3", nullptr, nullptr, 1600, 1200, 0.0, FrameSize{10, 50}},
     2},
    {"RADIAL_SCALE 4 on 1600 x 1200, no frame",
     {"4", nullptr, nullptr, 1600, 1200, 0.0, kNoFrame},
     3},
    {"GDK_SCALE 8 on 3840 x 2160, no frame", {nullptr, "8", nullptr, 3840, 2160, 0.0, kNoFrame}, 5},
    {"a display smaller than the window stays at 1", {"3", nullptr, nullptr, 400, 300}, 1},
    {"usable area unknown: no reduction", {"4", nullptr, nullptr, 0, 0}, 4},
    // A frame the desktop does not publish: the allowance, kFrameAllowance (8 x 40) times the
    // scale tried, is kept free for it.
    {"192 dpi on exactly 1024 x 768, frame unknown", {nullptr, nullptr, "192", 1024, 768}, 1},
    {"192 dpi, frame unknown: the allowance just fits", {nullptr, nullptr, "192", 1040, 848}, 2},
    {"192 dpi, frame unknown: one row short", {nullptr, nullptr, "192", 1040, 847}, 1},
    {"192 dpi, frame unknown: one column short", {nullptr, nullptr, "192", 1039, 848}, 1},
    {"RADIAL_SCALE 4 on 1920 x 1080, frame unknown", {"4", nullptr, nullptr, 1920, 1080}, 2},
    {"RADIAL_SCALE 4 on 1600 x 1200, frame unknown", {"4", nullptr, nullptr, 1600, 1200}, 2},
    {"GDK_SCALE 8 on 3840 x 2160, frame unknown", {nullptr, "8", nullptr, 3840, 2160}, 5},
    // Wayland at 200 %: the output's whole area, libdecor's or the compositor's title bar unknown.
    {"display scale 2 on a 1024 x 768 output", {nullptr, nullptr, nullptr, 1024, 768, 2.0}, 1},
    {"display scale 2 on a 1400 x 1100 output", {nullptr, nullptr, nullptr, 1400, 1100, 2.0}, 2},
};

class ScaleChoiceTest : public testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleChoiceTest, FirstReadableSourceFittedToTheScreen) {
  const ScaleSources& sources = GetParam().sources;
  EXPECT_EQ(ChooseScale(sources), GetParam().scale);
  // What is asked for does not depend on the room: a roomy area keeps it whole.
  const int asked = AskedScale(sources);
  if (sources.usable_width >= kRoomy) {
    EXPECT_EQ(asked, GetParam().scale);
  } else {
    EXPECT_GE(asked, GetParam().scale);
  }
}

INSTANTIATE_TEST_SUITE_P(Sources, ScaleChoiceTest, testing::ValuesIn(kScaleCases),
                         [](const testing::TestParamInfo<ScaleCase>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c != '\0'; ++c) {
                             const bool keep = (*c >= 'a' && *c <= 'z') ||
                                               (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
                             name += keep ? *c : '_';
                           }
                           return name + "_" + std::to_string(info.index);
                         });

// ---- The pointer, mapped back -----------------------------------------------------------

struct PointerCase {
  int scale;
  int client;      // a client pixel, across or down
  int view_pixel;  // the view pixel it lies in
};

constexpr PointerCase kPointerCases[] = {
    // The first and last client pixel of a view pixel.
    {2, 0, 0},
    {2, 1, 0},
    {2, 2, 1},
    {2, 3, 1},
    {2, 4, 2},
    {3, 0, 0},
    {3, 2, 0},
    {3, 3, 1},
    {3, 5, 1},
    {3, 6, 2},
    // The inner area's first pixel, and the client area's last.
    {2, 4, 2},
    {2, 5, 2},
    {3, 6, 2},
    {3, 8, 2},
    {2, 1023, 511},
    {2, 767, 383},
    {3, 1535, 511},
    {3, 1151, 383},
    // Left of or above the client area: rounded down, never toward zero.
    {2, -1, -1},
    {2, -2, -1},
    {2, -3, -2},
    {3, -1, -1},
    {3, -3, -1},
    {3, -4, -2},
    {3, -7, -3},
    // At scale 1 a client pixel is a view pixel.
    {1, -5, -5},
    {1, 0, 0},
    {1, 511, 511},
};

TEST(ScaledPointer, ClientPixelLiesInTheViewPixelBelowIt) {
  for (const PointerCase& c : kPointerCases) {
    EXPECT_EQ(ToViewPixel(c.client, c.scale), c.view_pixel)
        << "client " << c.client << " at scale " << c.scale;
  }
}

TEST(ScaledPointer, ViewUnitsAreThoseOfTheViewPixelAtScaleOne) {
  for (const PointerCase& c : kPointerCases) {
    const ViewPoint scaled = ToViewUnits(c.client, c.client, c.scale);
    const ViewPoint unscaled = ToViewUnits(c.view_pixel, c.view_pixel);
    EXPECT_EQ(scaled.X, unscaled.X) << "client " << c.client << " at scale " << c.scale;
    EXPECT_EQ(scaled.Y, unscaled.Y) << "client " << c.client << " at scale " << c.scale;
  }
  // Every client pixel of a block, across a whole row of view pixels.
  for (const int scale : {2, 3}) {
    for (int client = -3 * scale; client < (kClientWidth + 2) * scale; ++client) {
      const int view_pixel = (client - (((client % scale) + scale) % scale)) / scale;
      ASSERT_EQ(ToViewUnits(client, 0, scale).X, ToViewUnits(view_pixel, 0).X)
          << "client " << client << " at scale " << scale;
    }
  }
}

// ---- The scaled copy on its own ----------------------------------------------------------

struct SurfaceFree {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using OwnedSurface = std::unique_ptr<SDL_Surface, SurfaceFree>;

Uint32& PixelOf(SDL_Surface& surface, int x, int y) {
  return reinterpret_cast<Uint32*>(static_cast<unsigned char*>(surface.pixels) +
                                   y * surface.pitch)[x];
}

// Every target pixel: the source pixel of its block inside the clip and the scaled picture,
// untouched outside; clips that cut blocks at any place, and pictures partly off the target.
TEST(ScaledCopy, WritesExactlyTheBlocksInsideTheClip) {
  constexpr int kSourceWidth = 7;
  constexpr int kSourceHeight = 5;
  constexpr int kTargetWidth = 41;
  constexpr int kTargetHeight = 29;
  constexpr Uint32 kUntouched = 0xABCDEF;
  const OwnedSurface source(
      SDL_CreateRGBSurfaceWithFormat(0, kSourceWidth, kSourceHeight, 32, SDL_PIXELFORMAT_RGB888));
  const OwnedSurface target(
      SDL_CreateRGBSurfaceWithFormat(0, kTargetWidth, kTargetHeight, 32, SDL_PIXELFORMAT_RGB888));
  ASSERT_TRUE(source && target) << SDL_GetError();
  for (int y = 0; y < kSourceHeight; ++y) {
    for (int x = 0; x < kSourceWidth; ++x) PixelOf(*source, x, y) = 0x010000u * x + 0x100u * y + 7;
  }
  struct Placement {
    int left;
    int top;
    SDL_Rect clip;
  };
  constexpr Placement kPlacements[] = {
      {0, 0, {0, 0, kTargetWidth, kTargetHeight}},
      {2, 1, {0, 0, kTargetWidth, kTargetHeight}},
      {2, 1, {4, 5, 17, 11}},                         // cut at both ends of rows and columns
      {3, 2, {5, 3, 1, 1}},                           // one pixel
      {-4, -3, {0, 0, 20, 20}},                       // picture starting off the target
      {30, 20, {0, 0, kTargetWidth, kTargetHeight}},  // running off the target
      {2, 1, {-10, -10, 100, 100}},                   // clip larger than the target
  };
  for (int scale = 1; scale <= 5; ++scale) {
    for (const Placement& placement : kPlacements) {
      SDL_FillRect(target.get(), nullptr, kUntouched);
      ASSERT_TRUE(
          CopyScaled(*source, *target, placement.left, placement.top, scale, placement.clip));
      for (int y = 0; y < kTargetHeight; ++y) {
        for (int x = 0; x < kTargetWidth; ++x) {
          const SDL_Rect& clip = placement.clip;
          const int source_x = ToViewPixel(x - placement.left, scale);
          const int source_y = ToViewPixel(y - placement.top, scale);
          const bool written = x >= clip.x && x < clip.x + clip.w && y >= clip.y &&
                               y < clip.y + clip.h && source_x >= 0 && source_x < kSourceWidth &&
                               source_y >= 0 && source_y < kSourceHeight;
          const Uint32 expected = written ? PixelOf(*source, source_x, source_y) : kUntouched;
          ASSERT_EQ(PixelOf(*target, x, y) & 0xFFFFFF, expected)
              << "target (" << x << ", " << y << ") at scale " << scale << ", picture at ("
              << placement.left << ", " << placement.top << ")";
        }
      }
    }
  }
}

// ---- The window at a scale, under the offscreen driver ----------------------------------

class PointerRecord final : public FormEvents {
 public:
  void Picture1_KeyPress(std::int16_t) override {}
  void Picture1_MouseMove(std::int16_t, std::int16_t, float X, float Y) override {
    moves.push_back({X, Y});
  }
  void Picture1_Click() override { ++clicks; }
  void Picture1_DblClick() override {}

  std::vector<ViewPoint> moves;
  int clicks = 0;
};

class ScaledWindowTest : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    forms_.Attach(events_);
    forms_.DoEvents();
    events_.moves.clear();
  }

  int scale() const { return GetParam(); }
  SDL_Surface& Surface() { return *SDL_GetWindowSurface(forms_.window()); }

  Rgb ClientPixel(int x, int y) {
    const SDL_Surface& surface = Surface();
    const auto* row = reinterpret_cast<const Uint32*>(
        static_cast<const unsigned char*>(surface.pixels) + y * surface.pitch);
    Rgb colour{};
    SDL_GetRGB(row[x], surface.format, &colour.r, &colour.g, &colour.b);
    return colour;
  }

  // The picture set, then the pump at the next refresh (at most one present per refresh).
  void Show(int frame) {
    forms_.SetPicture(&forms_.ImagePicture(frame + 1));
    PumpAtTheNextRefresh(forms_);
  }

  // Every client pixel of the block that view pixel (view_x, view_y) covers has `colour`.
  ::testing::AssertionResult BlockIs(int view_x, int view_y, Rgb colour) {
    for (int dy = 0; dy < scale(); ++dy) {
      for (int dx = 0; dx < scale(); ++dx) {
        const int x = view_x * scale() + dx;
        const int y = view_y * scale() + dy;
        const Rgb seen = ClientPixel(x, y);
        if (!(seen == colour)) {
          return ::testing::AssertionFailure()
                 << "client (" << x << ", " << y << ") of view pixel (" << view_x << ", " << view_y
                 << ") is (" << int{seen.r} << ", " << int{seen.g} << ", " << int{seen.b}
                 << "), not (" << int{colour.r} << ", " << int{colour.g} << ", " << int{colour.b}
                 << ")";
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

  SdlForms forms_{PatternFrames(), GetParam()};
  PointerRecord events_;
};

TEST_P(ScaledWindowTest, ClientAreaIsTheDesignedOneTimesTheScale) {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(forms_.window(), &width, &height);
  EXPECT_EQ(width, kClientWidth * scale());
  EXPECT_EQ(height, kClientHeight * scale());
  EXPECT_EQ(Surface().w, kClientWidth * scale());
  EXPECT_EQ(Surface().h, kClientHeight * scale());
  EXPECT_EQ(forms_.scale(), scale());
}

TEST_P(ScaledWindowTest, SunkenEdgeIsTwoViewPixelsOfScaleClientPixelsEach) {
  Show(0);
  for (const EdgePixel& pixel : kEdgePixels) {
    EXPECT_TRUE(BlockIs(pixel.x, pixel.y, pixel.colour)) << pixel.where;
  }
  // The edge is exactly 2s wide: the next client pixel inward is the picture's.
  EXPECT_EQ(ClientPixel(2 * scale(), 200 * scale()), PatternColour(0, 0, 198));
  EXPECT_EQ(ClientPixel(200 * scale(), 2 * scale()), PatternColour(0, 198, 0));
  EXPECT_EQ(ClientPixel(2 * scale() - 1, 200 * scale()), kEdgeInnerTopLeft);
  EXPECT_EQ(ClientPixel(510 * scale() - 1, 200 * scale()), PatternColour(0, 507, 198));
  EXPECT_EQ(ClientPixel(510 * scale(), 200 * scale()), kEdgeInnerBottomRight);
}

TEST_P(ScaledWindowTest, EveryFramePixelIsAnExactBlock) {
  constexpr int kFrame = 5;
  Show(kFrame);
  // The whole visible picture: frame pixel (x, y) at view pixel (x + 2, y + 2).
  for (int y = 0; y < kClientHeight - kInnerTop; ++y) {
    for (int x = 0; x < kClientWidth - 2 * kInnerLeft; ++x) {
      ASSERT_TRUE(BlockIs(x + kInnerLeft, y + kInnerTop, PatternColour(kFrame, x, y)));
    }
  }
}

TEST_P(ScaledWindowTest, AnotherFrameRepaintsTheWholeInnerArea) {
  Show(1);
  Show(2);
  EXPECT_TRUE(BlockIs(kInnerLeft, kInnerTop, PatternColour(2, 0, 0)));
  EXPECT_TRUE(BlockIs(509, 383, PatternColour(2, 507, 381)));
  EXPECT_TRUE(BlockIs(511, 383, kEdgeOuterBottomRight));
}

SDL_Event Motion(int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  return event;
}

SDL_Event LeftButton(Uint32 type, int x, int y) {
  SDL_Event event{};
  event.type = type;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  event.button.x = x;
  event.button.y = y;
  return event;
}

TEST_P(ScaledWindowTest, PointerReachesThePlayerInTheViewUnitsOfItsViewPixel) {
  const int s = scale();
  struct Move {
    int client_x;
    int client_y;
    int view_x;
    int view_y;
  };
  const Move kMoves[] = {
      {2 * s, 2 * s, 2, 2},                  // the inner area's first client pixel
      {3 * s - 1, 3 * s - 1, 2, 2},          // the last one of the same view pixel
      {3 * s, 2 * s, 3, 2},                  // the next view pixel
      {2 * s - 1, 2 * s - 1, 1, 1},          // on the edge
      {0, 0, 0, 0},                          // the client area's corner
      {512 * s - 1, 384 * s - 1, 511, 383},  // its last pixel
      {-1, -s - 1, -1, -2},                  // outside, left and above, the button held
  };
  // The left button pressed over the view: its moves count wherever they go. Pressed away
  // from the first move's place, which would otherwise be no move.
  SDL_Event press = LeftButton(SDL_MOUSEBUTTONDOWN, 10 * s, 10 * s);
  ASSERT_EQ(SDL_PushEvent(&press), 1) << SDL_GetError();
  for (const Move& move : kMoves) {
    SDL_Event event = Motion(move.client_x, move.client_y);
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }
  forms_.DoEvents();
  ASSERT_EQ(events_.moves.size(), std::size(kMoves));
  for (std::size_t i = 0; i < std::size(kMoves); ++i) {
    const ViewPoint expected = ToViewUnits(kMoves[i].view_x, kMoves[i].view_y);
    EXPECT_EQ(events_.moves[i].X, expected.X) << "move " << i;
    EXPECT_EQ(events_.moves[i].Y, expected.Y) << "move " << i;
  }
}

TEST_P(ScaledWindowTest, ClickCountsOverTheViewAsAtScaleOne) {
  const int s = scale();
  struct Release {
    int client_x;
    int client_y;
    int clicks;  // Click calls after the release: 1 over the view
  };
  const Release kReleases[] = {
      {0, 0, 1},    {512 * s - 1, 384 * s - 1, 1},
      {-1, 100, 0},  // one client pixel left of the window is view pixel -1
      {100, -1, 0}, {512 * s, 100, 0},
  };
  for (const Release& release : kReleases) {
    events_.clicks = 0;
    SDL_Event down = LeftButton(SDL_MOUSEBUTTONDOWN, release.client_x, release.client_y);
    SDL_Event up = LeftButton(SDL_MOUSEBUTTONUP, release.client_x, release.client_y);
    ASSERT_EQ(SDL_PushEvent(&down), 1) << SDL_GetError();
    ASSERT_EQ(SDL_PushEvent(&up), 1) << SDL_GetError();
    forms_.DoEvents();
    EXPECT_EQ(events_.clicks, release.clicks)
        << "released at (" << release.client_x << ", " << release.client_y << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledWindowTest, testing::Values(2, 3),
                         [](const testing::TestParamInfo<int>& info) {
                           return "x" + std::to_string(info.param);
                         });

// ---- The scale chosen from the environment ----------------------------------------------

void SetOrUnset(const char* name, const char* value) {
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

// A page's view fitted to the room the browser gives it, in CSS pixels: always a whole number
// of screen pixels per view pixel where one fits, so its width times the density is a whole
// multiple of the designed width.
TEST(FitViewTest, TakesWholeScreenPixelsPerViewPixelWithinTheRoom) {
  struct Case {
    double density;
    double usable_width;
    double usable_height;  // 0: no bound
    FittedView fitted;
  };
  constexpr Case kCases[] = {
      {1.0, 768.0, 0.0, {1, 512.0}},         // a desktop's window: as designed
      {2.0, 512.0, 0.0, {2, 512.0}},         // just fits
      {3.0, 2000.0, 0.0, {3, 512.0}},        // the density's own scale, never more
      {1.25, 1900.0, 0.0, {1, 409.6}},       // zoom 125 %: 512 screen pixels, not 640 uneven ones
      {1.5, 1900.0, 0.0, {1, 512.0 / 1.5}},  // 150 %: the density's own scale, 1
      {1.75, 1900.0, 0.0, {2, 1024.0 / 1.75}},  // 175 %: 2, not 1024 pixels in 896
      {3.0, 358.0, 0.0, {2, 1024.0 / 3.0}},     // a phone 390 wide: 2 screen pixels a view pixel
      {3.0, 511.0, 0.0, {2, 1024.0 / 3.0}},     // one short of the designed width
      {3.0, 171.0, 0.0, {1, 512.0 / 3.0}},      // just over one screen pixel a view pixel
      {2.0, 288.0, 0.0, {1, 256.0}},            // 320 wide at 2
      {1.5, 400.0, 0.0, {1, 512.0 / 1.5}},
      {1.0, 288.0, 0.0, {1, 288.0}},  // 320 wide at 1: no whole number fits
      {2.0, 200.0, 0.0, {1, 200.0}},
      {0.0, 300.0, 0.0, {1, 300.0}},  // no density: as 1
      {1.0, 0.0, 0.0, {1, 1.0}},      // no width at all: still a view
      // The height bounds it too, at 4:3: a phone on its side, 844 x 390 at 3, with the
      // buttons below the view, leaves some 300 pixels down.
      {3.0, 812.0, 304.0, {2, 1024.0 / 3.0}},
      {1.0, 1900.0, 384.0, {1, 512.0}},              // the height just fits
      {1.0, 1900.0, 383.0, {1, 383.0 * 4.0 / 3.0}},  // not even one screen pixel a view pixel
      {2.0, 1900.0, 383.0, {1, 256.0}},
      {1.0, 300.0, 900.0, {1, 300.0}},  // the width the smaller room
  };
  for (const Case& c : kCases) {
    const FittedView fitted = FitView(c.density, c.usable_width, c.usable_height);
    EXPECT_EQ(fitted.scale, c.fitted.scale)
        << c.density << " " << c.usable_width << " x " << c.usable_height;
    EXPECT_DOUBLE_EQ(fitted.width, c.fitted.width)
        << c.density << " " << c.usable_width << " x " << c.usable_height;
  }
}

// The offscreen driver's display is 1024 x 768: scale 2 fits exactly, 3 does not.
class EnvironmentScaleTest : public testing::Test {
 protected:
  void TearDown() override {
    unsetenv("RADIAL_SCALE");
    unsetenv("GDK_SCALE");
  }
};

TEST_F(EnvironmentScaleTest, UsersScaleIsTakenAndFittedToTheDisplay) {
  struct Case {
    const char* radial_scale;
    const char* gdk_scale;
    int scale;
  };
  constexpr Case kCases[] = {
      {nullptr, nullptr, 1}, {"2", nullptr, 2}, {nullptr, "2", 2},
      {"4", nullptr, 2},     {"x", "2", 2},     {"0", "-3", 1},
  };
  for (const Case& c : kCases) {
    SetOrUnset("RADIAL_SCALE", c.radial_scale);
    SetOrUnset("GDK_SCALE", c.gdk_scale);
    SdlForms forms(PatternFrames());
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(forms.window(), &width, &height);
    EXPECT_EQ(forms.scale(), c.scale)
        << (c.radial_scale ? c.radial_scale : "-") << " " << (c.gdk_scale ? c.gdk_scale : "-");
    EXPECT_EQ(width, kClientWidth * c.scale);
    EXPECT_EQ(height, kClientHeight * c.scale);
  }
}

}  // namespace
}  // namespace radial
