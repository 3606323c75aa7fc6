// The SDL forms run time among other windows, under SDL's offscreen driver: a click that
// gives the window the focus, the pointer leaving the window, and a client area that a
// window manager sized otherwise than designed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/window/sdl_forms_fixture.hpp"
#include "window/geometry.hpp"
#include "window/sdl/sdl_forms.hpp"

namespace radial {
namespace {

SDL_Event WindowEvent(SDL_WindowEventID what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = what;
  return event;
}

// ---- A click on a window that another window had the focus of -----------------------------

// SDL's X11 layer drops a left press that comes within 10 ms of the focus unless this hint
// says otherwise; the offscreen driver has no such rule, so the hint itself is checked.
TEST_F(SdlFormsTest, KeepsTheClickThatGivesTheWindowTheFocus) {
  EXPECT_TRUE(SDL_GetHintBoolean(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, SDL_FALSE));
}

// ---- The pointer leaving the window ---------------------------------------------------------

// What SDL 2 sends when the pointer leaves (measured under X): a move to the crossing point
// clamped to the window's edge, at once followed by the window's LEAVE.
INSTANTIATE_TEST_SUITE_P(
    PointerLeaving, SdlFormsEventTest,
    testing::Values(
        EventCase{
            "OutThroughTheRightEdge", {Motion(511, 200), WindowEvent(SDL_WINDOWEVENT_LEAVE)}, {}},
        EventCase{
            "OutThroughTheLeftEdge", {Motion(0, 200), WindowEvent(SDL_WINDOWEVENT_LEAVE)}, {}},
        EventCase{"OutThroughTheTopEdge", {Motion(200, 0), WindowEvent(SDL_WINDOWEVENT_LEAVE)}, {}},
        EventCase{
            "OutThroughTheBottomEdge", {Motion(200, 383), WindowEvent(SDL_WINDOWEVENT_LEAVE)}, {}},
        EventCase{"RealMoveToTheEdgePixel",
                  {Motion(511, 200)},
                  {"MouseMove(0, 0, 14.912109375, 7.734375)"}},
        EventCase{"RealMoveToTheEdgePixelThenOut",
                  {Motion(511, 200), Motion(511, 200), WindowEvent(SDL_WINDOWEVENT_LEAVE)},
                  {"MouseMove(0, 0, 14.912109375, 7.734375)"}},
        // The pointer captured: its moves go on outside the window, unclamped.
        EventCase{
            "OutWithTheButtonHeld",
            {LeftDown(1), Motion(600, 200, SDL_BUTTON_LMASK), WindowEvent(SDL_WINDOWEVENT_LEAVE)},
            {"MouseMove(1, 0, 17.51953125, 7.734375)"}},
        EventCase{"BackInAtItsEntryPoint",
                  {Motion(0, 200), WindowEvent(SDL_WINDOWEVENT_LEAVE),
                   WindowEvent(SDL_WINDOWEVENT_ENTER), Motion(0, 150)},
                  {"MouseMove(0, 0, -0.05859375, 5.78125)"}},
        EventCase{"MoveBeforeAnotherWindowEvent",
                  {Motion(511, 200), WindowEvent(SDL_WINDOWEVENT_EXPOSED)},
                  {"MouseMove(0, 0, 14.912109375, 7.734375)"}},
        EventCase{"ClickBetweenTheMoveAndTheLeave",
                  {Motion(258, 194), LeftDown(1), LeftUp(1), WindowEvent(SDL_WINDOWEVENT_LEAVE)},
                  {"MouseMove(0, 0, 7.5, 7.5)", "Click"}}),
    EventCaseName);

// A click whose press follows the window taking the focus counts, also as a double-click.
TEST_F(SdlFormsTest, ClicksRightAfterTheFocusCount) {
  for (SDL_Event event :
       {WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), WindowEvent(SDL_WINDOWEVENT_TAKE_FOCUS),
        LeftDown(1), LeftUp(1), LeftDown(2), LeftUp(2)}) {
    event.window.windowID = WindowId();
    Push(event);
  }
  forms_.DoEvents();
  EXPECT_EQ(events_.calls, (std::vector<std::string>{"Click", "DblClick"}));
}

// ---- A client area of another size than designed ----------------------------------------------

// The colour the window should show at client pixel (x, y) with `frame` in the view, at any
// client size: the view at its place with its sunken edge (the outer line, then the inner one;
// top and left first, bottom and right over the corners), the frame from the inner top-left
// corner clipped to the inner area, the view's background elsewhere inside, and Form1's own
// surface outside the view.
Rgb ExpectedPixel(int frame, int x, int y) {
  if (x >= kViewWidth || y >= kViewHeight) return kButtonFace;
  struct Line {
    int inset;
    Rgb top_left;
    Rgb bottom_right;
  };
  constexpr Line kLines[] = {{0, kEdgeOuterTopLeft, kEdgeOuterBottomRight},
                             {1, kEdgeInnerTopLeft, kEdgeInnerBottomRight}};
  for (const Line& line : kLines) {
    const int near = line.inset;
    const int right = kViewWidth - 1 - line.inset;
    const int bottom = kViewHeight - 1 - line.inset;
    const bool on_bottom = y == bottom && x >= near && x <= right;
    const bool on_right = x == right && y >= near && y <= bottom;
    if (on_bottom || on_right) return line.bottom_right;
    const bool on_top = y == near && x >= near && x < right;
    const bool on_left = x == near && y >= near && y < bottom;
    if (on_top || on_left) return line.top_left;
  }
  const int frame_x = x - kInnerLeft;
  const int frame_y = y - kInnerTop;
  if (frame_x < kFrameWidth && frame_y < kFrameHeight) {
    return PatternColour(frame, frame_x, frame_y);
  }
  return kButtonFace;
}

struct SizeCase {
  const char* name;
  int width;
  int height;
};

class OtherClientSizeTest : public SdlFormsTest, public testing::WithParamInterface<SizeCase> {
 protected:
  // Every pixel of the window's surface against ExpectedPixel; the count of those that differ,
  // with the first of them described in `first_wrong`.
  long WrongPixels(int frame, std::string& first_wrong) {
    long wrong = 0;
    const SDL_Surface& surface = WindowSurface();
    for (int y = 0; y < surface.h; ++y) {
      for (int x = 0; x < surface.w; ++x) {
        const Rgb expected = ExpectedPixel(frame, x, y);
        const Rgb seen = ClientPixel(x, y);
        if (seen == expected) continue;
        if (wrong++ == 0) {
          first_wrong = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                        testing::PrintToString(seen) + ", not " + testing::PrintToString(expected);
        }
      }
    }
    return wrong;
  }
};

TEST_P(OtherClientSizeTest, IsPaintedWholeAndBackAtTheDesignedSizeAsBefore) {
  Show(3);
  const std::vector<Uint32> designed = WholeSurface();

  SDL_SetWindowSize(forms_.window(), GetParam().width, GetParam().height);
  forms_.DoEvents();
  ASSERT_EQ(WindowSurface().w, GetParam().width);
  ASSERT_EQ(WindowSurface().h, GetParam().height);
  std::string first_wrong;
  EXPECT_EQ(WrongPixels(3, first_wrong), 0) << first_wrong;

  Show(4);  // the next frame, painted into the inner area only
  EXPECT_EQ(WrongPixels(4, first_wrong), 0) << first_wrong;

  SDL_SetWindowSize(forms_.window(), kClientWidth, kClientHeight);
  Show(3);
  EXPECT_EQ(WholeSurface(), designed);
}

// A click counts where the view shows: in a taller client area also on its lower half, never
// on Form1's surface beside or below it.
TEST_P(OtherClientSizeTest, ClickCountsWhereverTheViewShows) {
  SDL_SetWindowSize(forms_.window(), GetParam().width, GetParam().height);
  forms_.DoEvents();
  struct Place {
    int x;
    int y;
  };
  constexpr Place kPlaces[] = {{100, 100}, {100, 500}, {600, 100}, {300, 700}, {100, 800}};
  for (const Place& place : kPlaces) {
    events_.calls.clear();
    for (SDL_Event event : {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, place.x, place.y),
                            Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, place.x, place.y)}) {
      event.window.windowID = WindowId();
      Push(event);
    }
    forms_.DoEvents();
    const bool over_view = place.x < std::min(kViewWidth, GetParam().width) &&
                           place.y < std::min(kViewHeight, GetParam().height);
    EXPECT_EQ(events_.calls,
              over_view ? std::vector<std::string>{"Click"} : std::vector<std::string>{})
        << "released at " << place.x << ", " << place.y;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, OtherClientSizeTest,
    testing::Values(SizeCase{"Designed", kClientWidth, kClientHeight},
                    SizeCase{"TallerAndWider", 800, 900}, SizeCase{"Smaller", 300, 200},
                    SizeCase{"WiderOnly", 700, 384}, SizeCase{"TallerOnly", 512, 800}),
    [](const testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radial
