// The page end to end in headless Chromium, through the browser driver (harness/browser.hpp):
// what only a page has. The core scenarios (the title, the start run pixel for pixel, the keys
// from both keyboards, a click then moves, Escape and a double-click ending it) run for the page
// as the matrix's Chromium row (matrix_test.cpp). Here: the keyboard focus, keys the browser
// names by words, moves and a click off the view, the pointer's pace, starting again after the
// end, the canvas at a device pixel ratio of 2, a frame that does not decode, and the stereo
// view chosen by the address and the "View" control.
#include "tests/e2e/harness/browser.hpp"

#include "tests/e2e/harness/stereo_views.hpp"
#include "tests/e2e/session.hpp"

namespace radial::e2e {
namespace {

// Client pixel column for pointer positions in the view.
constexpr int kColumn = 200;

class Page : public testing::Test {
 public:
  static void SetUpTestSuite() { frames_ = new FrameSet(RADIAL_FRAMES_DIR); }
  static void TearDownTestSuite() {
    delete frames_;
    frames_ = nullptr;
  }

  void TearDown() override {
    if (HasFailure()) std::cerr << "the browser driver's log:\n" << page_.DriverLog() << "\n";
  }

  // Loads the page at `ratio` and watches its canvas, seen back at scale 1.
  // Every look is exact (ExactLooks): a frame is seen only where every pixel is the one the
  // desktop draws.
  void Open(int ratio = 1) {
    page_.Load(ratio);
    screen_.emplace(page_.ExactLooks(*frames_, ratio));
  }

  // Waits for the main loop: past the loading sequence, which shows frame 0 and then takes
  // the other frames, handling input on the way that the start values then overwrite.
  bool WaitForTheMainLoop() {
    const std::optional<int> first = screen_->WaitForAnyFrame();
    return first && screen_->WaitForChangeFrom(*first);
  }

  // Stops the start run ("*" steps one frame and stops); the frame it stands on.
  std::optional<int> Stop() {
    if (!WaitForTheMainLoop()) return std::nullopt;
    page_.Key("*");
    return screen_->WaitForStill(kStillSpan);
  }

  // A click in the start run, then one move down, which steps forward and stops there: the
  // frame it stopped on.
  std::optional<int> EnterManualMode() {
    if (!WaitForTheMainLoop()) return std::nullopt;
    page_.MoveTo(kColumn, 100);
    page_.Click();
    page_.MoveTo(kColumn, 150);
    return screen_->WaitForStill(kStillSpan);
  }

 protected:
  // What a full capture of the canvas shows, for a failure message: the nearest frame and how
  // far it is from it.
  std::string Described(int scale) {
    const std::optional<CanvasCapture> canvas = page_.CaptureCanvas();
    if (!canvas) return "a canvas at no whole scale";
    const std::optional<Capture> view = ViewPixels(canvas->pixels, scale);
    if (canvas->scale != scale || !view) {
      return "a canvas at scale " + std::to_string(canvas->scale) + " not in blocks of " +
             std::to_string(scale);
    }
    const FrameMatch match = frames_->Identify(*view);
    return "a canvas nearest to frame " + std::to_string(match.frame) + ", a mean difference of " +
           std::to_string(match.difference) + (match.edge_intact ? "" : ", its edge wrong");
  }

  // Whether the canvas shows Form1's cleared surface, the button face everywhere.
  bool Cleared() {
    const std::optional<CanvasCapture> canvas = page_.CaptureCanvas();
    return canvas && std::all_of(canvas->pixels.pixels.begin(), canvas->pixels.pixels.end(),
                                 [](const Rgb& pixel) {
                                   return pixel == Rgb{kButtonFace.r, kButtonFace.g, kButtonFace.b};
                                 });
  }

  static inline FrameSet* frames_ = nullptr;  // decoded once for the whole suite
  BrowserPage page_{PageSetup(RADIAL_PAGE_DIR)};
  std::optional<Screen> screen_;
};

TEST_F(Page, AtDevicePixelRatioTwoDrawsEveryPixelAsATwoByTwoBlockAndTakesThePointer) {
  Open(2);
  ASSERT_TRUE(screen_->WaitForAnyFrame().has_value()) << Described(2);
  const std::optional<CanvasCapture> canvas = page_.CaptureCanvas();
  ASSERT_TRUE(canvas.has_value());
  EXPECT_EQ(canvas->scale, 2);
  EXPECT_EQ(canvas->pixels.width, 2 * kClientWidth);
  EXPECT_EQ(canvas->pixels.height, 2 * kClientHeight);
  const std::optional<Capture> view = ViewPixels(canvas->pixels, 2);
  ASSERT_TRUE(view.has_value()) << "a block of 2 x 2 pixels holds more than one colour";
  const int shown = frames_->Identify(*view).frame;
  ASSERT_GE(shown, 0);
  EXPECT_TRUE(view->pixels == frames_->ClientAreaShowing(shown).pixels) << Described(2);

  const std::vector<Screen::Sighting> seen = screen_->WatchChanges(8);
  ASSERT_EQ(seen.size(), 8u) << SightedFrames(seen) << "; now " << Described(2);
  ExpectForwardOneFrameATick(seen);

  // The pointer in CSS pixels, each a view pixel: a click and moves down step the engine.
  const std::optional<int> stopped = EnterManualMode();
  ASSERT_TRUE(stopped.has_value());
  page_.MoveTo(kColumn, 250);
  EXPECT_EQ(screen_->WaitForChangeFrom(*stopped), FrameAt(*stopped, 1));
  EXPECT_EQ(screen_->WaitForStill(kStillSpan), FrameAt(*stopped, 1));
}

// The view has the keyboard from the moment the page loads: "*" stops the start run, and keys
// the browser names by words (keys that type no character) or characters that are no command
// change nothing. After the focus has moved on (Tab, to the first command button) keys still
// reach the program, but Enter is the button's, which presses it ("-": run backward); a click
// on the view takes the focus back (a second click leaves the manual mode the first entered),
// and "+" runs it.
TEST_F(Page, TheViewHasTheKeyboardFromTheStartAndAgainWhenClicked) {
  Open();
  const std::optional<int> stopped = Stop();
  ASSERT_TRUE(stopped.has_value()) << "\"*\" typed after the page loaded did not stop the run";
  for (const char* no_command : {"a", "0", "Enter", "Backspace", "Shift", "ArrowLeft", "="}) {
    page_.Key(no_command);
  }
  EXPECT_EQ(screen_->WaitForStill(kStillSpan), stopped) << "after keys that are no command";

  page_.Key("Tab");
  EXPECT_EQ(page_.Focus().element, "button");
  page_.Key("+");
  EXPECT_EQ(screen_->WatchChanges(4).size(), 4u) << "\"+\" typed on a button ran nothing";
  page_.Key("*");
  const std::optional<int> stopped_again = screen_->WaitForStill(kStillSpan);
  ASSERT_TRUE(stopped_again.has_value()) << "\"*\" typed on a button did not stop it";
  page_.Key("Enter");
  const std::vector<Screen::Sighting> backward = screen_->WatchChanges(4);
  ASSERT_EQ(backward.size(), 4u) << "Enter on the \"-\" button ran nothing";
  EXPECT_EQ(backward[3].frame, FrameAt(backward[2].frame, -1)) << SightedFrames(backward);
  page_.MoveTo(kColumn, 100);
  page_.Click();
  page_.Click();
  EXPECT_EQ(page_.Focus().element, "view");
  page_.Key("*");
  ASSERT_TRUE(screen_->WaitForStill(kStillSpan).has_value());
  page_.Key("+");
  EXPECT_EQ(screen_->WatchChanges(4).size(), 4u) << "\"+\" after a click on the view ran nothing";
}

// The pointer on the view's top-left pixel makes the pause count 0: the animation runs far
// faster than the captures that watch it, where at the start pace they see every tick.
TEST_F(Page, PointerAtTheViewsTopLeftRunsTheAnimationMuchFaster) {
  Open();
  const std::vector<Screen::Sighting> start_pace = screen_->WatchChanges(9);
  ASSERT_EQ(start_pace.size(), 9u);
  page_.MoveTo(kInnerLeft, kInnerTop);
  ASSERT_TRUE(screen_->WaitForChangeFrom(screen_->Look().frame));
  const std::vector<Screen::Sighting> top_left_pace = screen_->WatchChanges(16);
  ASSERT_EQ(top_left_pace.size(), 16u);
  ExpectForwardOneFrameATick(start_pace);
  EXPECT_GE(LongJumps(top_left_pace), 6) << SightedFrames(top_left_pace);
}

// In manual mode a move off the canvas is none of the view's: nothing steps, and the move
// back onto it is compared with the last one over the view (above it here, so forward).
TEST_F(Page, InManualModeMovesOffTheViewStepNothing) {
  Open();
  const std::optional<int> stopped = EnterManualMode();
  ASSERT_TRUE(stopped.has_value());
  struct Move {
    int x;
    int y;
    int moved_by;  // 0: off the view, nothing moves
  };
  const Move moves[] = {{350, 121, -1},     {600, 121, 0}, {600, 10, 0},
                        {kColumn, 130, +1}, {-40, 300, 0}, {kColumn, 20, -1}};
  int expected = *stopped;
  for (const Move& move : moves) {
    const int before = expected;
    expected = FrameAt(expected, move.moved_by);
    page_.MoveTo(move.x, move.y);
    if (move.moved_by == 0) {
      EXPECT_EQ(screen_->WaitForStill(kStillSpan), before)
          << "moving to " << move.x << ", " << move.y;
    } else {
      EXPECT_EQ(screen_->WaitForChangeFrom(before), expected)
          << "moving to " << move.x << ", " << move.y;
    }
  }
}

// A click off the canvas is none of the view's: the move onto the view that follows sets the
// pace, where in manual mode it would have stepped one frame and stopped.
TEST_F(Page, AClickOffTheViewLeavesTheNormalMode) {
  Open();
  ASSERT_TRUE(WaitForTheMainLoop());
  page_.MoveTo(600, 100);
  page_.Click();
  page_.MoveTo(kColumn, 300);
  EXPECT_EQ(screen_->WatchChanges(6).size(), 6u) << "the animation came to rest";
}

// After the end the page's button starts the program again. Ended in the start run, which the
// matrix does not do (there Escape ends a stopped animation, a double-click the manual mode):
// the page says the program has ended, the view is cleared, no error shows.
struct EndingCase {
  const char* name;
  void (*end)(BrowserPage& page);
};

class PageEnds : public Page, public testing::WithParamInterface<EndingCase> {};

TEST_P(PageEnds, ItSaysSoClearsTheViewAndStartsAgain) {
  Open();
  ASSERT_TRUE(WaitForTheMainLoop());
  GetParam().end(page_);
  EXPECT_TRUE(WaitUntil([&] { return page_.Ended(); }));
  EXPECT_TRUE(Cleared());
  EXPECT_EQ(page_.ErrorLine(), "");

  page_.StartAgain();
  EXPECT_FALSE(page_.Ended());
  EXPECT_EQ(screen_->WatchChanges(4).size(), 4u) << "the start run does not play again";
}

void PressEscape(BrowserPage& page) { page.Key("Escape"); }
void DoubleClickOnTheView(BrowserPage& page) {
  page.MoveTo(300, 200);
  page.DoubleClick();
}

INSTANTIATE_TEST_SUITE_P(Requests, PageEnds,
                         testing::Values(EndingCase{"Escape", PressEscape},
                                         EndingCase{"DoubleClick", DoubleClickOnTheView}),
                         [](const testing::TestParamInfo<EndingCase>& info) {
                           return std::string(info.param.name);
                         });

// A frame that does not decode (the page built with frame 9 cut short): the page shows the
// failure line, the program says it on the console, and the view is never drawn.
TEST_F(Page, WithAFrameThatDoesNotDecodeShowsTheFailureAndDrawsNothing) {
  page_.Load(1, "truncated-frame/index.html");
  std::string line;
  EXPECT_TRUE(WaitUntil([&] { return !(line = page_.ErrorLine()).empty(); }));
  constexpr std::string_view kFailure = "radial: frame 9 (frame09.jpg) cannot be decoded: ";
  EXPECT_TRUE(line.starts_with(kFailure)) << line;
  EXPECT_GT(line.size(), kFailure.size()) << "no reason after the colon";
  EXPECT_EQ(page_.ProgramSaid(), line + "\n") << "not the one line on the console";
  EXPECT_FALSE(page_.Ended());
  const std::optional<CanvasCapture> canvas = page_.CaptureCanvas();
  ASSERT_TRUE(canvas.has_value());
  EXPECT_EQ(frames_->Identify(canvas->pixels).frame, -1);
}

// ---- The page for everyone: a phone, touch, the controls, from disk, offline, accessible ----

// A phone 390 CSS pixels wide at a device pixel ratio of 3, held upright: the page fits its
// width with nothing to scroll sideways, and the view is drawn at 2 screen pixels a view pixel,
// shown one backing-store pixel to one screen pixel, every view pixel a sharp 2 x 2 block. Turned
// on its side the designed width fits, at the density's scale 3; at 320 CSS pixels it shrinks
// to one screen pixel a view pixel.
TEST_F(Page, OnAPhoneFitsTheWidthAndDrawsSharpBlocksUprightAndOnItsSide) {
  page_.LoadPhone({390, 844}, 3);
  screen_.emplace(page_.ExactLooks(*frames_, 2));
  ASSERT_TRUE(screen_->WaitForAnyFrame().has_value()) << Described(2);
  BrowserPage::PageFit fit = page_.Fit();
  EXPECT_EQ(fit.viewport_width, 390);
  EXPECT_LE(fit.document_width, fit.viewport_width) << "the page scrolls sideways";
  EXPECT_EQ(fit.backing_width, 2 * kClientWidth);
  EXPECT_NEAR(fit.canvas_width * fit.ratio, fit.backing_width, 0.5)
      << "the backing store is not shown a pixel to a screen pixel";
  const std::optional<CanvasCapture> canvas = page_.CaptureCanvas();
  ASSERT_TRUE(canvas.has_value());
  const std::optional<Capture> view = ViewPixels(canvas->pixels, 2);
  ASSERT_TRUE(view.has_value()) << "a block of 2 x 2 pixels holds more than one colour";
  const int shown = frames_->Identify(*view).frame;
  ASSERT_GE(shown, 0);
  EXPECT_TRUE(view->pixels == frames_->ClientAreaShowing(shown).pixels) << Described(2);
  EXPECT_EQ(screen_->WatchChanges(4).size(), 4u) << "the start run does not play";

  struct Turned {
    ScreenSize viewport;
    int scale;
  };
  for (const Turned turned : {Turned{{844, 390}, 3}, Turned{{320, 568}, 1}}) {
    page_.SetViewport(turned.viewport);
    EXPECT_TRUE(WaitUntil([&] { return page_.Fit().backing_width == turned.scale * kClientWidth; }))
        << turned.viewport.width << " wide: " << page_.Fit().backing_width;
    fit = page_.Fit();
    EXPECT_LE(fit.document_width, fit.viewport_width) << turned.viewport.width << " wide scrolls";
    EXPECT_LE(fit.canvas_width, turned.viewport.width);
    Screen turned_screen(page_.ExactLooks(*frames_, turned.scale));
    EXPECT_TRUE(turned_screen.WaitForAnyFrame().has_value()) << turned.viewport.width << " wide";
  }
}

// The command buttons, by mouse on a desktop (a finger presses them on the phone: phone_test.cpp):
// "*" stops the start run and steps, "/" steps back, "+" runs forward and "-" backward, Escape
// ends; the view keeps the keyboard's focus throughout.
TEST_F(Page, TheControlsRunStopStepAndEndAsTheirKeysDo) {
  Open();
  ASSERT_TRUE(WaitForTheMainLoop());
  page_.PressControl("*");
  const std::optional<int> stopped = screen_->WaitForStill(kStillSpan);
  ASSERT_TRUE(stopped.has_value()) << "\"*\" did not stop the start run";
  page_.PressControl("*");
  EXPECT_EQ(screen_->WaitForChangeFrom(*stopped), FrameAt(*stopped, 1));
  page_.PressControl("/");
  EXPECT_EQ(screen_->WaitForChangeFrom(FrameAt(*stopped, 1)), *stopped);
  EXPECT_EQ(screen_->WaitForStill(kStillSpan), stopped);

  page_.PressControl("+");
  const std::vector<Screen::Sighting> forward = screen_->WatchChanges(4);
  ASSERT_EQ(forward.size(), 4u) << "\"+\" ran nothing";
  EXPECT_EQ(forward[3].frame, FrameAt(forward[2].frame, 1)) << SightedFrames(forward);
  page_.PressControl("-");
  const std::vector<Screen::Sighting> backward = screen_->WatchChanges(4);
  ASSERT_EQ(backward.size(), 4u) << "\"-\" ran nothing";
  EXPECT_EQ(backward[3].frame, FrameAt(backward[2].frame, -1)) << SightedFrames(backward);
  EXPECT_EQ(page_.Focus().element, "view") << "a button took the focus";

  page_.PressControl("Escape");
  EXPECT_TRUE(WaitUntil([&] { return page_.Ended(); }));
  EXPECT_EQ(page_.ErrorLine(), "");
}

// Opened from disk, where the browser fetches nothing beside the page: it runs, and keys work.
TEST_F(Page, OpenedFromDiskRuns) {
  page_.LoadFromDisk();
  screen_.emplace(page_.ExactLooks(*frames_));
  ASSERT_TRUE(WaitForTheMainLoop()) << "nothing plays from file://: " << page_.ErrorLine();
  EXPECT_EQ(screen_->WatchChanges(4).size(), 4u);
  page_.Key("*");
  EXPECT_TRUE(screen_->WaitForStill(kStillSpan).has_value());
  EXPECT_EQ(page_.ErrorLine(), "");
}

// After one visit the page opens with no network at all, plays, ends and starts again.
TEST_F(Page, AfterOneVisitOpensAndStartsAgainOffline) {
  Open();
  ASSERT_TRUE(WaitForTheMainLoop());
  ASSERT_TRUE(page_.KeptForOffline()) << "no service worker keeps the page";
  page_.SetOffline(true);
  page_.Load();
  page_.SetOffline(true);
  ASSERT_TRUE(WaitForTheMainLoop()) << "the page does not open offline";
  page_.Key("Escape");
  EXPECT_TRUE(WaitUntil([&] { return page_.Ended(); }));
  page_.StartAgain();
  EXPECT_FALSE(page_.Ended());
  EXPECT_EQ(screen_->WatchChanges(4).size(), 4u) << "Start again does not play offline";
  page_.SetOffline(false);
}

// The view has a name and a description in the accessibility tree; the end and a failure are
// live regions; the keyboard's focus shows a ring; keys typed with the focus on the page's
// text reach the program, and Tab brings the focus back to the view.
TEST_F(Page, IsAccessible) {
  Open();
  const BrowserPage::AccessibleView view = page_.ViewInAccessibilityTree();
  EXPECT_TRUE(view.role == "img" || view.role == "image") << view.role;
  EXPECT_EQ(view.name, "A radial engine turning");
  EXPECT_NE(view.description.find("radial engine"), std::string::npos) << view.description;
  EXPECT_EQ(page_.LiveRegion("ended"), "status polite");
  EXPECT_EQ(page_.LiveRegion("error"), "alert assertive");

  ASSERT_TRUE(WaitForTheMainLoop());
  page_.ClickText();
  EXPECT_NE(page_.Focus().element, "view");
  page_.Key("*");
  ASSERT_TRUE(screen_->WaitForStill(kStillSpan).has_value()) << "\"*\" on the text stopped nothing";
  page_.Key("Tab");
  const BrowserPage::Focused focused = page_.Focus();
  EXPECT_EQ(focused.element, "view");
  EXPECT_TRUE(focused.ring) << "no focus ring on the view";
  page_.Key("+");
  EXPECT_EQ(screen_->WatchChanges(4).size(), 4u);
}

// ?view=flat opens the page in the flat view; choosing parallel in the "View" control by
// keyboard shows the standing frame in it at once and writes it into the address without a
// reload; cross-eyed takes the view out of the address. Keys typed with the control focused
// still reach the view.
TEST_F(Page, TheAddressAndTheViewControlChooseTheStereoView) {
  const FrameSet flat(RADIAL_FRAMES_DIR, ShowFlat);
  const FrameSet parallel(RADIAL_FRAMES_DIR, ShowParallel);
  page_.Load(1, "index.html?view=flat");
  Screen in_flat(page_.ExactLooks(flat));
  const std::optional<int> first = in_flat.WaitForAnyFrame();
  ASSERT_TRUE(first.has_value()) << "no flat picture: " << page_.ErrorLine();
  ASSERT_TRUE(in_flat.WaitForChangeFrom(*first));
  page_.Key("*");
  const std::optional<int> stopped = in_flat.WaitForStill(kStillSpan);
  ASSERT_TRUE(stopped.has_value());

  const BrowserPage::ViewChoice to_parallel = page_.ChooseView("parallel");
  EXPECT_EQ(to_parallel.query, "?view=parallel");
  EXPECT_TRUE(to_parallel.same_document) << "the page was loaded again";
  Screen in_parallel(page_.ExactLooks(parallel));
  EXPECT_EQ(in_parallel.WaitForStill(kStillSpan), stopped);
  EXPECT_EQ(page_.Focus().element, "view-choice");
  page_.Key("*");
  EXPECT_EQ(in_parallel.WaitForChangeFrom(*stopped), FrameAt(*stopped, 1));

  const BrowserPage::ViewChoice to_cross_eyed = page_.ChooseView("cross-eyed");
  EXPECT_EQ(to_cross_eyed.query, "");
  EXPECT_TRUE(to_cross_eyed.same_document);
  Screen as_decoded(page_.ExactLooks(*frames_));
  EXPECT_EQ(as_decoded.WaitForStill(kStillSpan), FrameAt(*stopped, 1));
}

}  // namespace
}  // namespace radial::e2e
