// The SDL forms run time among other windows, under SDL's offscreen driver: a click that
// gives the window the focus, the pointer leaving the window (with the X server's notices as
// SDL passes them on), and a client area that a window manager sized otherwise than designed,
// painted and taking input.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/window/sdl_forms_fixture.hpp"
#include "tests/window/x_notices.hpp"
#include "window/geometry.hpp"
#include "window/sdl/sdl_forms.hpp"

namespace radial {
namespace {

SDL_Event SdlWindowEvent(SDL_WindowEventID what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = what;
  return event;
}

// ---- A click on a window that another window had the focus of -----------------------------

// SDL's X11 layer drops a press that comes within 10 ms of the window taking the focus unless
// SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH says otherwise. The offscreen driver has no such rule, so
// the hint's effect is shown end to end under openbox, in tests/e2e/desktop_test.cpp by
//   Desktop.ClickWhileAnotherWindowHasTheFocusSwitchesTheManualMode and
//   Desktop.DoubleClickWhileAnotherWindowHasTheFocusEndsTheProgram,
// which both fail with the hint at 0 (SDL_MOUSE_FOCUS_CLICKTHROUGH=0 in the environment sets
// it so). Here: the focus events in between are no input.
INSTANTIATE_TEST_SUITE_P(Focus, SdlFormsEventTest,
                         testing::Values(EventCase{"ClicksRightAfterTheWindowTakesTheFocus",
                                                   {SdlWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED),
                                                    SdlWindowEvent(SDL_WINDOWEVENT_TAKE_FOCUS),
                                                    LeftDown(1), LeftUp(1), LeftDown(2), LeftUp(2)},
                                                   {"Click", "DblClick"}}),
                         EventCaseName);

// ---- The pointer leaving the window ---------------------------------------------------------

SDL_Event Leave() { return SdlWindowEvent(SDL_WINDOWEVENT_LEAVE); }
SDL_Event XLeave() { return XEventCopy(XNotice::kLeaveNotify); }

// What SDL 2.26 queues when the pointer leaves. On X (read from SDL's X11 driver, and seen
// under Xvfb): the X server's LeaveNotify, then a move to the crossing point clamped to the
// window's edge, made up by SDL, then the window's LEAVE; a pointer that leaves without moving
// (another window mapped over it) gets no made-up move. The pointer's own moves come through
// XInput 2, each ahead of its X event. On Wayland: the LEAVE alone, right behind the last real
// move.
INSTANTIATE_TEST_SUITE_P(
    PointerLeaving, SdlFormsEventTest,
    testing::Values(
        EventCase{"OutThroughTheRightEdgeOnX", {XLeave(), Motion(511, 200), Leave()}, {}},
        EventCase{"OutThroughTheLeftEdgeOnX", {XLeave(), Motion(0, 200), Leave()}, {}},
        EventCase{"OutThroughTheTopEdgeOnX", {XLeave(), Motion(200, 0), Leave()}, {}},
        EventCase{"OutThroughTheBottomEdgeOnX", {XLeave(), Motion(200, 383), Leave()}, {}},
        EventCase{"RealMoveToTheEdgePixel",
                  {Motion(511, 200)},
                  {"MouseMove(0, 0, 14.912109375, 7.734375)"}},
        EventCase{"RealMoveToTheEdgePixelThenOutOnX",
                  {Motion(511, 200), XEventCopy(XNotice::kGenericEvent), XLeave(), Leave()},
                  {"MouseMove(0, 0, 14.912109375, 7.734375)"}},
        // A move over the view and out in one go: its one move is the last word.
        EventCase{"LastMoveThenOutOnWayland",
                  {Motion(300, 260), Leave()},
                  {"MouseMove(0, 0, 8.73046875, 10.078125)"}},
        EventCase{"LastMoveThenCoveredOnX",
                  {Motion(300, 260), XEventCopy(XNotice::kGenericEvent), XLeave(), Leave()},
                  {"MouseMove(0, 0, 8.73046875, 10.078125)"}},
        EventCase{"LastMoveThenCoveredOnXWithoutXInput2",
                  {XEventCopy(XNotice::kMotionNotify), Motion(300, 260), XLeave(), Leave()},
                  {"MouseMove(0, 0, 8.73046875, 10.078125)"}},
        // The pointer captured: its moves go on outside the window, unclamped, with no notice.
        EventCase{"OutWithTheButtonHeld",
                  {LeftDown(1), Motion(600, 200, SDL_BUTTON_LMASK), Leave()},
                  {"MouseMove(1, 0, 17.51953125, 7.734375)"}},
        // Released outside: the capture ends, and X tells of the pointer's leaving then.
        EventCase{"ReleasedOutsideOnX",
                  {LeftDown(1), Motion(600, 200, SDL_BUTTON_LMASK),
                   Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 600, 200), XLeave(), Leave()},
                  {"MouseMove(1, 0, 17.51953125, 7.734375)"}},
        // Out before SDL read the press: X sends its notice, and SDL's move for it is the
        // pointer's own place outside, unclamped; then SDL's capture brings the window back.
        EventCase{
            "OutFastWithTheButtonHeldOnX",
            {LeftDown(1), XLeave(), Motion(600, 200, SDL_BUTTON_LMASK), Leave(),
             XEventCopy(XNotice::kEnterNotify), SdlWindowEvent(SDL_WINDOWEVENT_ENTER),
             Motion(600, 210, SDL_BUTTON_LMASK)},
            {"MouseMove(1, 0, 17.51953125, 7.734375)", "MouseMove(1, 0, 17.51953125, 8.125)"}},
        EventCase{"BackInAtItsEntryPointOnX",
                  {XLeave(), Motion(0, 200), Leave(), XEventCopy(XNotice::kEnterNotify),
                   SdlWindowEvent(SDL_WINDOWEVENT_ENTER), Motion(0, 150)},
                  {"MouseMove(0, 0, -0.05859375, 5.78125)"}},
        EventCase{"MoveBeforeAnotherWindowEvent",
                  {Motion(511, 200), SdlWindowEvent(SDL_WINDOWEVENT_EXPOSED)},
                  {"MouseMove(0, 0, 14.912109375, 7.734375)"}},
        EventCase{"ClickBetweenTheMoveAndTheLeave",
                  {Motion(258, 194), LeftDown(1), LeftUp(1), Leave()},
                  {"MouseMove(0, 0, 7.5, 7.5)", "Click"}}),
    EventCaseName);

// ---- Input in a window made larger from outside -----------------------------------------

// A window manager made the client area 800 x 900: the view (512 x 768) shows whole, Form1's
// own surface right of and below it, which is no part of the view. The size SDL gives the
// window is the one the input pipeline judges by; its presses, double-clicks and drags there
// are rows of the pipeline's table.
EventCase Larger(EventCase event_case) {
  event_case.client_width = 800;
  event_case.client_height = 900;
  return event_case;
}

INSTANTIATE_TEST_SUITE_P(
    LargerWindow, SdlFormsEventTest,
    testing::Values(Larger(
        {"MovesCountOverTheViewOnly",
         {Motion(600, 100), Motion(100, 500), Motion(511, 767), Motion(100, 800), Motion(512, 767)},
         {"MouseMove(0, 0, 2.87109375, 19.453125)", "MouseMove(0, 0, 14.912109375, 29.8828125)"}})),
    EventCaseName);

// ---- A client area of another size than designed ----------------------------------------------

// The classic desktop scheme's colours of a sunken edge.
constexpr Rgb kShadow{128, 128, 128};
constexpr Rgb kHighlight{255, 255, 255};
constexpr Rgb kDarkShadow{64, 64, 64};
constexpr Rgb kLight{212, 208, 200};

// The colour the window should show at client pixel (x, y) with `frame` in the view, at any
// client size: Form1's own surface outside the view; the view's sunken edge as a user sees it,
// two lines round the view, the outer one shadow on the top and left and highlight on the
// bottom and right, the inner one dark shadow on the top and left and 3D light on the bottom and
// right, where the top-right and bottom-left corner of each line take the bottom and right colour
// and its top-left corner the top and left one; inside, the frame from the inner top-left
// corner, and the view's background where the frame does not reach.
Rgb ExpectedPixel(int frame, int x, int y) {
  if (x >= kViewWidth || y >= kViewHeight) return kButtonFace;
  struct Line {
    Rgb top_and_left;
    Rgb bottom_and_right;
  };
  constexpr Line kOuterThenInner[] = {{kShadow, kHighlight}, {kDarkShadow, kLight}};
  const int from_right = kViewWidth - 1 - x;
  const int from_bottom = kViewHeight - 1 - y;
  const int line = std::min({x, y, from_right, from_bottom});  // 0 outer, 1 inner
  if (line < 2) {
    const bool bottom_or_right = from_right == line || from_bottom == line;
    return bottom_or_right ? kOuterThenInner[line].bottom_and_right
                           : kOuterThenInner[line].top_and_left;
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
