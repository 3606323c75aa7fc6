// The SDL forms run time under SDL's offscreen driver: the window as built, the view as
// painted, the events as delivered, and the run-time error path.
#include "window/sdl/sdl_forms.hpp"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "player/form.hpp"
#include "tests/window/sdl_forms_fixture.hpp"
#include "window/errors.hpp"
#include "window/geometry.hpp"
#include "window/sdl/pause_sleeper.hpp"

namespace radial {
namespace {

// ---- The window as built ----------------------------------------------------------------

TEST_F(SdlFormsTest, CaptionIsTheDesignedOne) {
  const std::string caption = SDL_GetWindowTitle(forms_.window());
  EXPECT_EQ(caption, kCaption);
  EXPECT_EQ(caption.size(), 86u);
  EXPECT_EQ(caption.find("Vandemoorquisthalbergens      USE:"), 20u);     // six blanks
  EXPECT_NE(caption.find("mouse       ESC to Quit"), std::string::npos);  // seven blanks
  EXPECT_EQ(caption.find("       USE:"), std::string::npos);
  EXPECT_EQ(caption.find("        ESC"), std::string::npos);
}

TEST_F(SdlFormsTest, ClientAreaHasTheDesignedSizeAndCannotBeResized) {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(forms_.window(), &width, &height);
  EXPECT_EQ(width, kClientWidth);
  EXPECT_EQ(height, kClientHeight);
  EXPECT_EQ(WindowSurface().w, kClientWidth);
  EXPECT_EQ(WindowSurface().h, kClientHeight);
  EXPECT_EQ(SDL_GetWindowFlags(forms_.window()) & SDL_WINDOW_RESIZABLE, 0u);
}

TEST_F(SdlFormsTest, PicturesAreInTheWindowSurfaceFormat) {
  for (int number = 1; number <= kFrameCount; ++number) {
    const auto& picture = dynamic_cast<const Picture&>(forms_.ImagePicture(number));
    EXPECT_EQ(picture.surface()->format->format, WindowSurface().format->format) << number;
  }
}

TEST_F(SdlFormsTest, HoldersCarryTheirFramesInOrder) {
  for (int number = 1; number <= kFrameCount; ++number) {
    Show(number - 1);
    EXPECT_EQ(ClientPixel(kInnerLeft, kInnerTop), PatternColour(number - 1, 0, 0))
        << "Image" << number;
  }
}

// ---- The view as painted ----------------------------------------------------------------

TEST_F(SdlFormsTest, ViewHasTheClassicSunkenEdgeOnEveryVisibleSide) {
  Show(0);
  for (const EdgePixel& pixel : kEdgePixels) {
    EXPECT_EQ(ClientPixel(pixel.x, pixel.y), pixel.colour) << pixel.where;
  }
}

TEST_F(SdlFormsTest, FrameIsDrawnUnscaledFromTheInnerTopLeftAndClipped) {
  Show(3);
  EXPECT_EQ(ClientPixel(2, 2), PatternColour(3, 0, 0));
  EXPECT_EQ(ClientPixel(258, 194), PatternColour(3, 256, 192));
  EXPECT_EQ(ClientPixel(509, 2), PatternColour(3, 507, 0));      // the last visible column
  EXPECT_EQ(ClientPixel(509, 383), PatternColour(3, 507, 381));  // the last visible pixel
  EXPECT_EQ(ClientPixel(2, 383), PatternColour(3, 0, 381));      // rows 382-383 lie below
  // Columns 508-511 of the frame would land on the edge: it stays.
  for (int y = 2; y < kClientHeight; ++y) {
    ASSERT_EQ(ClientPixel(510, y), kEdgeInnerBottomRight) << "row " << y;
    ASSERT_EQ(ClientPixel(511, y), kEdgeOuterBottomRight) << "row " << y;
  }
  for (int x = 0; x < kClientWidth; ++x) {
    ASSERT_NE(ClientPixel(x, 0), PatternColour(3, x - 2, 0)) << "column " << x;
    ASSERT_NE(ClientPixel(x, 1), PatternColour(3, x - 2, 0)) << "column " << x;
  }
}

TEST_F(SdlFormsTest, ViewWithoutPictureShowsItsBackground) {
  forms_.SetPicture(nullptr);
  forms_.DoEvents();
  EXPECT_EQ(ClientPixel(2, 2), kButtonFace);
  EXPECT_EQ(ClientPixel(509, 383), kButtonFace);
  Show(0);
  forms_.SetPicture(nullptr);
  PumpAtTheNextRefresh();
  EXPECT_EQ(ClientPixel(258, 194), kButtonFace);
}

TEST_F(SdlFormsTest, SetPictureShowsNothingBeforeTheNextPump) {
  Show(0);
  forms_.SetPicture(&forms_.ImagePicture(6));
  EXPECT_EQ(ClientPixel(2, 2), PatternColour(0, 0, 0));
  PumpAtTheNextRefresh();
  EXPECT_EQ(ClientPixel(2, 2), PatternColour(5, 0, 0));
}

// Between pumps the picture set goes out at once where the refresh has had no present, and
// no queued event is handled on the way; within that refresh a second picture waits.
TEST_F(SdlFormsTest, ShowPictureIfDueShowsThePictureSetAndHandlesNoEvent) {
  Show(0);
  Push(Text("+"));
  forms_.SetPicture(&forms_.ImagePicture(6));
  const auto refresh = WaitForTheNextRefresh(forms_);
  forms_.ShowPictureIfDue();
  EXPECT_EQ(ClientPixel(2, 2), PatternColour(5, 0, 0));
  EXPECT_TRUE(events_.calls.empty());
  forms_.SetPicture(&forms_.ImagePicture(3));
  forms_.ShowPictureIfDue();
  if (SteadyPauseClock().Now() < refresh + forms_.RefreshInterval()) {
    EXPECT_EQ(ClientPixel(2, 2), PatternColour(5, 0, 0));
  }
  forms_.DoEvents();
  EXPECT_EQ(events_.calls, std::vector<std::string>{"KeyPress(43)"});
}

// A second picture within the refresh that had its present waits for the pump at the next.
TEST_F(SdlFormsTest, AChangedPictureReachesTheScreenAtMostOncePerRefresh) {
  SteadyPauseClock clock;
  for (int attempt = 0; attempt < 5; ++attempt) {
    Show(0);
    const auto refresh = NextRefresh(clock.Now(), forms_.RefreshInterval());
    forms_.SetPicture(&forms_.ImagePicture(6));
    forms_.DoEvents();
    // Only a pump still inside the refresh of the last present says anything.
    if (clock.Now() >= refresh) continue;
    EXPECT_EQ(ClientPixel(2, 2), PatternColour(0, 0, 0));
    PumpAtTheNextRefresh();
    EXPECT_EQ(ClientPixel(2, 2), PatternColour(5, 0, 0));
    return;
  }
  GTEST_SKIP() << "no pump fell inside the refresh of the present before it";
}

// A pixel scribbled into the window's surface shows whether a pump painted.
TEST_F(SdlFormsTest, ShowingThePictureAlreadyShownPaintsNothing) {
  Show(2);
  Scribble(100, 100);
  forms_.SetPicture(&forms_.ImagePicture(3));
  forms_.DoEvents();
  EXPECT_EQ(ClientPixel(100, 100), (Rgb{1, 2, 3}));
}

TEST_F(SdlFormsTest, ShowingAnotherPicturePaints) {
  Show(2);
  Scribble(100, 100);
  Show(4);
  EXPECT_EQ(ClientPixel(100, 100), PatternColour(4, 98, 98));
}

TEST_F(SdlFormsTest, ExposeRepaintsTheWholeView) {
  Show(2);
  Scribble(100, 100);
  Scribble(0, 50);  // on the edge
  SDL_Event expose{};
  expose.type = SDL_WINDOWEVENT;
  expose.window.event = SDL_WINDOWEVENT_EXPOSED;
  expose.window.windowID = WindowId();
  Push(expose);
  forms_.DoEvents();
  EXPECT_EQ(ClientPixel(100, 100), PatternColour(2, 98, 98));
  EXPECT_EQ(ClientPixel(0, 50), kEdgeOuterTopLeft);
}

TEST_F(SdlFormsTest, ClsChangesNothingVisible) {
  Show(8);
  const std::vector<Uint32> before = WholeSurface();
  forms_.Cls();
  forms_.DoEvents();
  EXPECT_EQ(WholeSurface(), before);
}

// ---- Events -----------------------------------------------------------------------------

// What SDL's events become: the rules they then go through are the input pipeline's, tested
// from its own table (input_pipeline_test.cpp).
TEST_P(SdlFormsEventTest, OnePumpDeliversEveryEventInOrder) {
  if (GetParam().client_width != kClientWidth || GetParam().client_height != kClientHeight) {
    SDL_SetWindowSize(forms_.window(), GetParam().client_width, GetParam().client_height);
    forms_.DoEvents();
    events_.calls.clear();
  }
  for (SDL_Event event : GetParam().events) {
    // At the same place in every event of the union but the X events, which carry a pointer.
    if (event.type != SDL_SYSWMEVENT) event.window.windowID = WindowId();
    Push(event);
  }
  forms_.DoEvents();
  EXPECT_EQ(events_.calls, GetParam().calls);
  EXPECT_EQ(PendingEvents(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Input, SdlFormsEventTest,
    testing::Values(
        EventCase{"TypedPlus", {Text("+")}, {"KeyPress(43)"}},
        EventCase{"TypedCommands",
                  {Text("-"), Text("/"), Text("*")},
                  {"KeyPress(45)", "KeyPress(47)", "KeyPress(42)"}},
        EventCase{"TypedSeveralInOneEvent", {Text("a+")}, {"KeyPress(97)", "KeyPress(43)"}},
        EventCase{"Escape", {KeyDown(SDLK_ESCAPE)}, {"KeyPress(27)"}},
        EventCase{"EscapeRepeated",
                  {KeyDown(SDLK_ESCAPE), KeyDown(SDLK_ESCAPE, 1)},
                  {"KeyPress(27)", "KeyPress(27)"}},
        EventCase{"KeysThatTypeNoText",
                  {KeyDown(SDLK_RETURN), KeyDown(SDLK_KP_ENTER), KeyDown(SDLK_BACKSPACE),
                   KeyDown(SDLK_TAB)},
                  {"KeyPress(13)", "KeyPress(13)", "KeyPress(8)", "KeyPress(9)"}},
        // Their characters come as text; the key itself adds nothing.
        EventCase{
            "KeysThatTypeText", {KeyDown(SDLK_PLUS), KeyDown(SDLK_KP_PLUS), KeyDown(SDLK_a)}, {}},
        EventCase{"MoveToTheFramesCentre", {Motion(258, 194)}, {"MouseMove(0, 0, 7.5, 7.5)"}},
        EventCase{"MoveWithButtonsHeld",
                  {Motion(2, 2, SDL_BUTTON_LMASK | SDL_BUTTON_MMASK)},
                  {"MouseMove(5, 0, 0, 0)"}},
        EventCase{
            "DoubleClick", {LeftDown(1), LeftUp(1), LeftDown(2), LeftUp(2)}, {"Click", "DblClick"}},
        EventCase{"RightAndMiddleButtonsDoNotClick",
                  {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1),
                   Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1),
                   Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 2),
                   Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 2)},
                  {}},
        EventCase{"MixedInArrivalOrder",
                  {Text("+"), Motion(258, 194), LeftDown(1), KeyDown(SDLK_TAB), LeftUp(1),
                   Text("-"), LeftDown(2)},
                  {"KeyPress(43)", "MouseMove(0, 0, 7.5, 7.5)", "KeyPress(9)", "Click",
                   "KeyPress(45)", "DblClick"}}),
    EventCaseName);

// Events gathered while the pause sleeps wait in SDL's queue: no event procedure runs before
// the pump after the pause, which then delivers them all in arrival order.
TEST_F(SdlFormsTest, EventsGatheredDuringASleepReachTheHandlersOnlyInTheNextPump) {
  int gatherings = 0;
  MonotonicPauseSleeper sleeper([&] {
    ++gatherings;
    forms_.GatherEvents();
  });
  for (SDL_Event event : {Text("+"), LeftDown(1), LeftUp(1), Text("*")}) {
    event.window.windowID = WindowId();
    Push(event);
  }
  SteadyPauseClock clock;
  sleeper.SleepUntil(clock.Now() + 3 * kGatherEvery);
  ASSERT_GE(gatherings, 1);
  EXPECT_TRUE(events_.calls.empty());
  forms_.DoEvents();
  EXPECT_THAT(events_.calls, testing::ElementsAre("KeyPress(43)", "Click", "KeyPress(42)"));
}

// The view's procedure does not read the shift state: a move with Shift and Alt held is the
// same move.
TEST_F(SdlFormsTest, MoveWithModifiersHeldCarriesNoShiftState) {
  SDL_SetModState(static_cast<SDL_Keymod>(KMOD_LSHIFT | KMOD_RALT));
  SDL_Event motion = Motion(2, 2);
  motion.motion.windowID = WindowId();
  Push(motion);
  forms_.DoEvents();
  EXPECT_THAT(events_.calls, testing::ElementsAre("MouseMove(0, 0, 0, 0)"));
}

struct CloseCase {
  const char* name;
  SDL_Event close;
};

class SdlFormsCloseTest : public SdlFormsTest, public testing::WithParamInterface<CloseCase> {};

// Closing ends the program like Escape: no event after it reaches a procedure.
TEST_P(SdlFormsCloseTest, EndsTheProgram) {
  Push(Text("+"));
  SDL_Event close = GetParam().close;
  close.window.windowID = WindowId();
  Push(close);
  Push(Text("-"));
  EXPECT_THROW(forms_.DoEvents(), ProgramEnded);
  EXPECT_THAT(events_.calls, testing::ElementsAre("KeyPress(43)"));
}

SDL_Event Quit() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  return event;
}
SDL_Event CloseWindow() {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  return event;
}

INSTANTIATE_TEST_SUITE_P(Ways, SdlFormsCloseTest,
                         testing::Values(CloseCase{"CloseBox", CloseWindow()},
                                         CloseCase{"QuitOrSignal", Quit()}),
                         [](const testing::TestParamInfo<CloseCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(SdlFormsTest, EndThrowsProgramEnded) { EXPECT_THROW(forms_.End(), ProgramEnded); }

// ---- With the player: Form1 on the real window -------------------------------------------

// Each reading of the clock moves it a whole pause on, so Delay returns at once.
class LeapingClock final : public PauseClock {
 public:
  std::chrono::nanoseconds Now() override { return now_ += std::chrono::hours(1); }

 private:
  std::chrono::nanoseconds now_{0};
};

class SdlFormsWithForm1Test : public testing::Test {
 protected:
  SdlForms forms_{PatternFrames()};
  LeapingClock clock_;
  Form1 form_{forms_, clock_};
};

// Frame 0 is handed to the view before the first pump, and the first pump paints it before it
// takes in any event (the first frame goes out ahead of the events that showing the window
// brings): an Escape waiting for the first pump ends the program with frame 0 on the window
// and the loading stopped after filling slot 1.
TEST_F(SdlFormsWithForm1Test, EscapeInTheFirstLoadingPumpEndsAfterFrameZeroIsPainted) {
  const Rgb before = ClientPixel(forms_, 2, 2);
  ASSERT_NE(before, PatternColour(0, 0, 0));
  SDL_Event escape = KeyDown(SDLK_ESCAPE);
  ASSERT_EQ(SDL_PushEvent(&escape), 1);
  EXPECT_THROW(form_.LoadFrames(), ProgramEnded);
  EXPECT_EQ(ClientPixel(forms_, 2, 2), PatternColour(0, 0, 0));
  EXPECT_EQ(ClientPixel(forms_, 258, 194), PatternColour(0, 256, 192));
  EXPECT_NE(form_.frame_table()[1], nullptr);
  EXPECT_EQ(form_.frame_table()[2], nullptr);
  EXPECT_EQ(form_.frame_table()[12], nullptr);
}

TEST_F(SdlFormsWithForm1Test, TicksShowTheFramesInTurn) {
  form_.LoadFrames();
  SetStartValues(form_.variables());
  for (int tick = 1; tick <= 13; ++tick) {
    form_.Tick();
    // On the screen by the next refresh at the latest.
    PumpAtTheNextRefresh(forms_);
    EXPECT_EQ(ClientPixel(forms_, 2, 2), PatternColour(tick % kFrameCount, 0, 0))
        << "tick " << tick;
  }
}

// ---- The run-time error path ------------------------------------------------------------

struct RunTimeErrorCase {
  const char* name;
  void (*cause)(Form1& form, SdlForms& forms);
  const char* what;  // expected in the report
};

class SdlFormsRunTimeErrorTest : public SdlFormsWithForm1Test,
                                 public testing::WithParamInterface<RunTimeErrorCase> {};

// Reported once on stderr, then unwound to main as RunTimeError (the offscreen driver shows
// no message box).
TEST_P(SdlFormsRunTimeErrorTest, IsReportedAndEndsTheProgram) {
  testing::internal::CaptureStderr();
  bool raised = false;
  try {
    GetParam().cause(form_, forms_);
  } catch (const RunTimeError& error) {
    raised = true;
    EXPECT_NE(std::string(error.what()).find(GetParam().what), std::string::npos) << error.what();
  }
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(raised);
  EXPECT_EQ(report.rfind("radial: run-time error: ", 0), 0u) << report;
  EXPECT_NE(report.find(GetParam().what), std::string::npos) << report;
  EXPECT_EQ(report.find('\n'), report.size() - 1) << "one line: " << report;
}

class ForeignPicture final : public IPictureDisp {
 public:
  int Width() const override { return kFrameWidth; }
  int Height() const override { return kFrameHeight; }
};

INSTANTIATE_TEST_SUITE_P(
    Causes, SdlFormsRunTimeErrorTest,
    testing::Values(
        RunTimeErrorCase{"FrameIndexAboveTheTable",
                         [](Form1& form, SdlForms&) {
                           form.LoadFrames();
                           form.variables().l = kFrameTableSlots;  // the tick keeps it: stopped
                           form.Tick();
                         },
                         "Subscript out of range"},
        RunTimeErrorCase{"FrameIndexBelowTheTable",
                         [](Form1& form, SdlForms&) {
                           form.LoadFrames();
                           form.variables().l = -1;
                           form.Tick();
                         },
                         "Subscript out of range"},
        RunTimeErrorCase{
            "PaceProductOverflows",
            [](Form1& form, SdlForms&) { form.Picture1_MouseMove(0, 0, 1e30f, 1e30f); },
            "Overflow"},
        RunTimeErrorCase{"NoHolderImage0", [](Form1&, SdlForms& forms) { forms.ImagePicture(0); },
                         "there is no frame holder Image0"},
        RunTimeErrorCase{"NoHolderImage13", [](Form1&, SdlForms& forms) { forms.ImagePicture(13); },
                         "there is no frame holder Image13"},
        RunTimeErrorCase{"PictureFromElsewhere",
                         [](Form1&, SdlForms& forms) {
                           static const ForeignPicture foreign;
                           forms.SetPicture(&foreign);
                           forms.DoEvents();
                         },
                         "the view's picture was not made by this window"}),
    [](const testing::TestParamInfo<RunTimeErrorCase>& info) {
      return std::string(info.param.name);
    });

TEST(SdlFormsHolders, HolderWithoutPictureRaisesARunTimeError) {
  FrameHolders holders = PatternFrames();
  holders[4] = Picture();
  SdlForms forms(std::move(holders));
  testing::internal::CaptureStderr();
  EXPECT_THROW(forms.ImagePicture(5), RunTimeError);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "radial: run-time error: frame holder Image5 carries no picture\n");
  EXPECT_NO_THROW(forms.ImagePicture(4));
}

}  // namespace
}  // namespace radial
