// The page end to end in headless Chromium, through the browser driver (harness/browser.hpp):
// what only a page has. The core scenarios (the title, the start run pixel for pixel, the keys
// from both keyboards, a click then moves, Escape and a double-click ending it) run for the page
// as the matrix's Chromium row (matrix_test.cpp). Here: the keyboard focus, keys the browser
// names by words, moves and a click off the view, the pointer's pace, starting again after the
// end, the canvas at a device pixel ratio of 2, a frame that does not decode, and the stereo
// view chosen by the address and the "View" control.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "tests/e2e/harness/stereo_views.hpp"
#include "tests/e2e/page_fixture.hpp"

namespace radial::e2e {
namespace {

// Client pixel column for pointer positions in the view.
constexpr int kColumn = 200;

class Page : public PageTest {
 protected:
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
};

TEST_F(Page, AtDevicePixelRatioTwoDrawsEveryPixelAsATwoByTwoBlockAndTakesThePointer) {
  Open({.ratio = 2});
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
  const BrowserPage::Status status = page_.PageStatus();
  EXPECT_FALSE(status.buttons_live) << "the buttons still work after the end";
  EXPECT_TRUE(status.start_again);
  EXPECT_EQ(page_.Focus().element, "again");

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
  page_.Load({.path = "truncated-frame/index.html"});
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

// ---- A load that fails, and what the page says while it loads -----------------------------

// The name of the program's file of `extension` ("js", "wasm") in the page's folder `folder`:
// radial.<build>.<extension>.
std::string ProgramFile(const std::string& folder, std::string_view extension) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("radial.") && name.ends_with("." + std::string(extension)) &&
        std::count(name.begin(), name.end(), '.') == 2) {
      return name;
    }
  }
  throw HarnessError("no program file ." + std::string(extension) + " in " + folder);
}

// Once the program runs, "Loading…" is gone and the buttons work; nothing offers to start again.
TEST_F(Page, SaysItIsLoadingUntilTheProgramRuns) {
  Open();
  ASSERT_TRUE(WaitForTheMainLoop());
  const BrowserPage::Status status = page_.PageStatus();
  EXPECT_FALSE(status.loading);
  EXPECT_TRUE(status.buttons_live);
  EXPECT_FALSE(status.start_again);
}

// A page whose program cannot load shows one plain line saying why in place of "Loading…",
// offers to start again with the focus on it, and its buttons do nothing; the view is never
// drawn.
struct FailedLoad {
  const char* name;
  // The server's change, in the page's folder: `file` is the program's file it concerns.
  void (*serve)(BrowserPage& page, const std::string& file);
  std::string_view extension;  // which program file: "js" or "wasm"
  const char* says;            // what the line says after the file's name
};

class PageFailsToLoad : public Page, public testing::WithParamInterface<FailedLoad> {};

TEST_P(PageFailsToLoad, SaysWhyInOneLineAndOffersToStartAgain) {
  const std::string file = ProgramFile(RADIAL_PAGE_DIR, GetParam().extension);
  GetParam().serve(page_, file);
  page_.Load();
  std::string line;
  EXPECT_TRUE(WaitUntil([&] { return !(line = page_.ErrorLine()).empty(); }))
      << "no failure shown; the page says: " << page_.ProgramSaid();
  EXPECT_EQ(line, "radial: the program cannot run: " + file + GetParam().says);
  const BrowserPage::Status status = page_.PageStatus();
  EXPECT_FALSE(status.loading) << "\"Loading…\" stays beside the failure";
  EXPECT_FALSE(status.buttons_live);
  EXPECT_TRUE(status.start_again);
  EXPECT_EQ(page_.Focus().element, "again");
  EXPECT_FALSE(page_.Drawn());
  EXPECT_FALSE(page_.Ended());
}

INSTANTIATE_TEST_SUITE_P(
    Loads, PageFailsToLoad,
    testing::Values(
        FailedLoad{"WebAssemblyMissing",
                   [](BrowserPage& page, const std::string& file) { page.ReplaceFile(file); },
                   "wasm", " did not load (HTTP 404)"},
        FailedLoad{"ScriptMissing",
                   [](BrowserPage& page, const std::string& file) { page.ReplaceFile(file); }, "js",
                   " did not load"},
        // This build's script with another build's WebAssembly (the page of the same program
        // with another frame set) under this build's name.
        FailedLoad{"MismatchedPair",
                   [](BrowserPage& page, const std::string& file) {
                     const std::string other = std::string(RADIAL_PAGE_DIR) + "/truncated-frame";
                     page.ReplaceFile(file, other + "/" + ProgramFile(other, "wasm"));
                   },
                   "wasm", " is not this build's: the page's files come from two builds"}),
    [](const testing::TestParamInfo<FailedLoad>& info) { return std::string(info.param.name); });

// ---- The page for everyone: a phone, touch, the controls, from disk, offline, accessible ----

// A phone 390 CSS pixels wide at a device pixel ratio of 3, held upright: the page fits its
// width with nothing to scroll sideways, and the view is drawn at 2 screen pixels a view pixel,
// shown one backing-store pixel to one screen pixel, every view pixel a sharp 2 x 2 block. Turned
// on its side (844 x 390) the height is what bounds it: 2 screen pixels a view pixel, so that
// the view and the buttons below it show without scrolling; at 320 CSS pixels it shrinks to
// one screen pixel a view pixel.
TEST_F(Page, OnAPhoneFitsTheWidthAndDrawsSharpBlocksUprightAndOnItsSide) {
  page_.Load({.phone = true});
  screen_.emplace(page_.ExactLooks(*frames_, 2));
  ASSERT_TRUE(screen_->WaitForAnyFrame().has_value()) << Described(2);
  BrowserPage::Layout fit = page_.PageLayout();
  EXPECT_EQ(fit.viewport_width, kPhoneViewport.width);
  EXPECT_LE(fit.scroll_width, fit.viewport_width) << "the page scrolls sideways";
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
  for (const Turned turned : {Turned{{844, 390}, 2}, Turned{{320, 568}, 1}}) {
    page_.SetViewport(turned.viewport);
    EXPECT_TRUE(WaitUntil([&] {
      return page_.PageLayout().backing_width == turned.scale * kClientWidth;
    })) << turned.viewport.width
        << " wide: " << page_.PageLayout().backing_width;
    fit = page_.PageLayout();
    EXPECT_LE(fit.scroll_width, fit.viewport_width) << turned.viewport.width << " wide scrolls";
    EXPECT_LE(fit.canvas_width, turned.viewport.width);
    EXPECT_LE(fit.controls_bottom, fit.viewport_height)
        << turned.viewport.width << " wide: the buttons are out of sight";
    Screen turned_screen(page_.ExactLooks(*frames_, turned.scale));
    EXPECT_TRUE(turned_screen.WaitForAnyFrame().has_value()) << turned.viewport.width << " wide";
  }
}

// What reaches the screen at the device pixel ratios of common screens and zooms (0.9 and 1.1
// put the page's margin between two device pixels), in a wide window and on the phone: the view as
// a whole number of device pixels a view pixel (as many as the ratio asks for, as the desktop
// program takes a screen's density, or fewer where the width is short), every view pixel as many
// device pixels as every other, the backing store drawn one of its pixels to a device pixel. Where
// not even one device pixel a view pixel fits (a phone's width at a ratio of 1 or 1.25), the view
// takes the width there is and the browser shrinks it: nothing scrolls sideways.
struct DensityCase {
  const char* name;
  bool phone;
  double ratio;
  int blocks;  // device pixels a view pixel; 0: none fits
};

class PageAtDensity : public Page, public testing::WithParamInterface<DensityCase> {};

TEST_P(PageAtDensity, ShowsEveryViewPixelAsTheSameWholeBlockOfDevicePixels) {
  const DensityCase& density = GetParam();
  Open({.phone = density.phone, .ratio = density.ratio});
  if (!density.phone) page_.SetViewport({1600, 1000});
  ASSERT_TRUE(WaitForTheMainLoop()) << page_.ErrorLine();
  page_.Key("*");
  ASSERT_TRUE(screen_->WaitForStill(kStillSpan).has_value());
  const BrowserPage::Layout layout = page_.PageLayout();
  EXPECT_LE(layout.scroll_width, layout.viewport_width) << "the page scrolls sideways";
  EXPECT_LE(layout.controls_bottom, layout.viewport_height) << "the buttons are out of sight";
  if (density.blocks == 0) {
    EXPECT_EQ(layout.backing_width, kClientWidth);
    return;
  }
  EXPECT_EQ(layout.backing_width, density.blocks * kClientWidth);
  const BrowserPage::ScreenPixels shown = page_.ViewOnTheScreen();
  EXPECT_EQ(shown.width, density.blocks * kClientWidth);
  EXPECT_EQ(shown.height, density.blocks * kClientHeight);
  EXPECT_EQ(shown.uneven_columns, 0);
  EXPECT_EQ(shown.uneven_rows, 0);
  EXPECT_EQ(shown.differing, 0) << "the screen is not the backing store, a pixel to a pixel";
}

INSTANTIATE_TEST_SUITE_P(
    Ratios, PageAtDensity,
    testing::Values(DensityCase{"Wide0_9", false, 0.9, 1}, DensityCase{"Wide1", false, 1.0, 1},
                    DensityCase{"Wide1_1", false, 1.1, 1}, DensityCase{"Wide1_25", false, 1.25, 1},
                    DensityCase{"Wide1_5", false, 1.5, 1}, DensityCase{"Wide1_75", false, 1.75, 2},
                    DensityCase{"Wide2", false, 2.0, 2}, DensityCase{"Wide3", false, 3.0, 3},
                    DensityCase{"Phone1", true, 1.0, 0}, DensityCase{"Phone1_25", true, 1.25, 0},
                    DensityCase{"Phone1_5", true, 1.5, 1}, DensityCase{"Phone1_75", true, 1.75, 1},
                    DensityCase{"Phone2", true, 2.0, 1}, DensityCase{"Phone3", true, 3.0, 2}),
    [](const testing::TestParamInfo<DensityCase>& info) { return std::string(info.param.name); });

// Zoomed while it runs (the window's device pixels kept, the ratio and so the page's size in
// CSS pixels changed), the page fits itself again: stopped on a frame in a wide window at a
// ratio of 1, then zoomed in and out, the view shows as many device pixels a view pixel as the
// new ratio asks for, every view pixel the same whole block on the screen, the same frame.
TEST_F(Page, RefitsItsViewInWholeBlocksWhenZoomedWhileItRuns) {
  Open();
  page_.SetViewport({1600, 1000});
  ASSERT_TRUE(WaitForTheMainLoop()) << page_.ErrorLine();
  page_.Key("*");
  const std::optional<int> stopped = screen_->WaitForStill(kStillSpan);
  ASSERT_TRUE(stopped.has_value());
  struct Zoomed {
    double ratio;
    int blocks;  // device pixels a view pixel
  };
  Screen in_blocks(page_.BlockLooks(*frames_));
  for (const Zoomed zoomed : {Zoomed{2.0, 2}, Zoomed{1.75, 2}, Zoomed{1.25, 1}, Zoomed{3.0, 1}}) {
    page_.Zoom(zoomed.ratio);
    EXPECT_TRUE(WaitUntil([&] {
      return page_.PageLayout().backing_width == zoomed.blocks * kClientWidth;
    })) << "at "
        << zoomed.ratio << " the backing store is " << page_.PageLayout().backing_width << " wide";
    const BrowserPage::ScreenPixels shown = page_.ViewOnTheScreen();
    EXPECT_EQ(shown.width, zoomed.blocks * kClientWidth) << "at " << zoomed.ratio;
    EXPECT_EQ(shown.height, zoomed.blocks * kClientHeight) << "at " << zoomed.ratio;
    EXPECT_EQ(shown.uneven_columns, 0) << "at " << zoomed.ratio;
    EXPECT_EQ(shown.uneven_rows, 0) << "at " << zoomed.ratio;
    EXPECT_EQ(shown.differing, 0) << "at " << zoomed.ratio;
    EXPECT_EQ(in_blocks.WaitForStill(kStillSpan), stopped) << "at " << zoomed.ratio;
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

// One rule for where the program comes from: its script and WebAssembly beside the page only
// where the page is served, over http or https; from any other address (a file, a phone's
// content address, an extension's) the one script with everything inside, which needs nothing
// fetched beside the page.
TEST_F(Page, LoadsTheProgramsTwoFilesOnlyWhereServedOverHttpOrHttps) {
  Open();
  ASSERT_TRUE(screen_->WaitForAnyFrame().has_value()) << page_.ErrorLine();
  struct Address {
    const char* protocol;
    bool served;
  };
  for (const Address address :
       {Address{"http:", true}, Address{"https:", true}, Address{"file:", false},
        Address{"content:", false}, Address{"blob:", false}, Address{"chrome-extension:", false},
        Address{"ftp:", false}, Address{"httpx:", false}}) {
    EXPECT_EQ(page_.ServedOver(address.protocol), address.served) << address.protocol;
  }
}

// After one visit the page opens with no network, plays, ends and starts again: with the
// network cut off, and with a network that takes the connection and never answers (a hotspot
// whose uplink is gone), where the copy answers once the network has kept the page waiting a
// few seconds.
struct LostNetwork {
  const char* name;
  void (*lose)(BrowserPage& page, bool lost);
};

class PageWithoutANetwork : public Page, public testing::WithParamInterface<LostNetwork> {};

TEST_P(PageWithoutANetwork, AfterOneVisitOpensAndStartsAgain) {
  Open();
  ASSERT_TRUE(WaitForTheMainLoop());
  ASSERT_TRUE(page_.KeptForOffline()) << "no service worker keeps the page";
  GetParam().lose(page_, true);
  page_.Load();
  GetParam().lose(page_, true);  // a fresh tab: its own network cut off too
  ASSERT_TRUE(WaitForTheMainLoop()) << "the page does not open: " << page_.ErrorLine();
  page_.Key("Escape");
  EXPECT_TRUE(WaitUntil([&] { return page_.Ended(); }));
  page_.StartAgain();
  EXPECT_FALSE(page_.Ended());
  EXPECT_EQ(screen_->WatchChanges(4).size(), 4u) << "Start again does not play";
  EXPECT_EQ(page_.ErrorLine(), "");
  GetParam().lose(page_, false);
}

INSTANTIATE_TEST_SUITE_P(
    Networks, PageWithoutANetwork,
    testing::Values(
        LostNetwork{"CutOff", [](BrowserPage& page, bool lost) { page.SetOffline(lost); }},
        LostNetwork{"NeverAnswering", [](BrowserPage& page, bool lost) { page.SetSilent(lost); }}),
    [](const testing::TestParamInfo<LostNetwork>& info) { return std::string(info.param.name); });

// The state is said when a command changes it, once: a stop, a run each way, manual mode in
// and out; the frames between say nothing more.
TEST_F(Page, SaysTheStateWhenACommandChangesIt) {
  Open();
  ASSERT_TRUE(WaitForTheMainLoop());
  EXPECT_EQ(page_.StateHeard().text, "") << "the start run is no command's";
  struct Command {
    const char* key;  // nullptr: a click on the view
    const char* said;
  };
  const Command commands[] = {{"*", "stopped"},
                              {"+", "running forward"},
                              {"-", "running backward"},
                              {nullptr, "manual mode: move or drag up and down to turn"},
                              {nullptr, "manual mode off"}};
  page_.MoveTo(kColumn, 100);
  int changes = page_.StateHeard().changes;
  for (const Command& command : commands) {
    if (command.key != nullptr) {
      page_.Key(command.key);
    } else {
      page_.Click();
    }
    EXPECT_TRUE(WaitUntil([&] { return page_.StateHeard().text == command.said; }))
        << "after " << (command.key ? command.key : "a click") << ": " << page_.StateHeard().text;
    ++changes;
  }
  ASSERT_EQ(screen_->WatchChanges(6).size(), 6u) << "the run back did not go on";
  EXPECT_EQ(page_.StateHeard().changes, changes) << "said again as the frames went by";
}

// When the system asks for less motion the page starts stopped on the first frame and says how
// to run it; "+" runs it.
TEST_F(Page, UnderReducedMotionStartsStoppedOnTheFirstFrame) {
  Open({.reduced_motion = true});
  EXPECT_EQ(screen_->WaitForAnyFrame(), 0);
  EXPECT_TRUE(WaitUntil([&] { return page_.PageStatus().stopped_note; }))
      << "the page does not say the start is stopped";
  EXPECT_EQ(screen_->WaitForStill(kStillSpan), 0) << "it runs";
  page_.Key("+");
  EXPECT_EQ(screen_->WatchChanges(4).size(), 4u) << "\"+\" does not run it";
  EXPECT_EQ(page_.StateHeard().text, "running forward");
  EXPECT_FALSE(page_.PageStatus().stopped_note);
}

// ---- An update: a new build on the server, the page served with ordinary caching headers ----

// The page served as a plain static server serves it, which lets the browser keep its files by
// its own rule of thumb; beside it, another build of the page, made from the page's own: its
// program's script changed by a line and stamped anew (cmake/StampPage.cmake), so that every
// name of its build differs.
class PageUpdate : public PageTest {
 protected:
  PageUpdate() : PageTest(OrdinaryCaching()) {}

  static BrowserSetup OrdinaryCaching() {
    BrowserSetup setup = PageSetup(RADIAL_PAGE_DIR);
    setup.ordinary_caching = true;
    return setup;
  }

  void SetUp() override {
    namespace fs = std::filesystem;
    another_ = MakeTemporaryDirectory("another-build");
    for (const auto& entry : fs::directory_iterator(RADIAL_PAGE_DIR)) {
      const std::string name = entry.path().filename().string();
      if (entry.is_regular_file() &&
          (name.ends_with(".png") || name == "manifest.webmanifest" || name == "radial.wasm")) {
        fs::copy_file(entry.path(), fs::path(another_) / name);
      }
    }
    std::ifstream script(std::string(RADIAL_PAGE_DIR) + "/radial.js", std::ios::binary);
    std::ofstream changed(another_ + "/radial.js", std::ios::binary);
    changed << script.rdbuf() << "\n// another build\n";
    changed.close();
    RunTool({RADIAL_CMAKE, "-DFOLDER=" + another_,
             "-DTEMPLATES=" + std::string(RADIAL_SOURCE_DIR) + "/window/web", "-P",
             std::string(RADIAL_SOURCE_DIR) + "/cmake/StampPage.cmake"},
            Environment::Inherited());
  }

  void TearDown() override {
    PageTest::TearDown();
    std::filesystem::remove_all(another_);
  }

  // That the page ran one build whole: its script and its WebAssembly, both of the page's
  // build, and nothing of another.
  static void ExpectWhole(const BrowserPage::Builds& builds) {
    std::string loaded;
    for (const std::string& file : builds.loaded) loaded += file + " ";
    EXPECT_NE(std::find(builds.loaded.begin(), builds.loaded.end(), builds.page + ".js"),
              builds.loaded.end())
        << "page " << builds.page << ", loaded " << loaded;
    EXPECT_NE(std::find(builds.loaded.begin(), builds.loaded.end(), builds.page + ".wasm"),
              builds.loaded.end())
        << "page " << builds.page << ", loaded " << loaded;
    for (const std::string& file : builds.loaded) {
      EXPECT_TRUE(file.starts_with(builds.page + "."))
          << "page " << builds.page << ", loaded " << loaded;
    }
  }

  std::string another_;  // the other build's folder
};

// Visited once, then the server has a new build: the next visit runs the new build, whole.
TEST_F(PageUpdate, TheNextVisitAfterANewBuildRunsTheNewBuildWhole) {
  Open();
  ASSERT_TRUE(WaitForTheMainLoop());
  ASSERT_TRUE(page_.KeptForOffline());
  const BrowserPage::Builds first = page_.PageBuilds();
  ExpectWhole(first);
  page_.Serve(another_);
  page_.Load();
  ASSERT_TRUE(WaitForTheMainLoop()) << page_.ErrorLine();
  const BrowserPage::Builds second = page_.PageBuilds();
  EXPECT_NE(second.page, first.page) << "the old build still runs";
  ExpectWhole(second);
  EXPECT_EQ(page_.ErrorLine(), "");
}

// Visited once, then the server has a new build but the network is cut off: the visit runs
// the build kept, whole.
TEST_F(PageUpdate, OfflineAfterANewBuildTheBuildKeptRunsWhole) {
  Open();
  ASSERT_TRUE(WaitForTheMainLoop());
  ASSERT_TRUE(page_.KeptForOffline());
  const BrowserPage::Builds first = page_.PageBuilds();
  page_.Serve(another_);
  page_.SetOffline(true);
  page_.Load();
  page_.SetOffline(true);
  ASSERT_TRUE(WaitForTheMainLoop()) << page_.ErrorLine();
  const BrowserPage::Builds second = page_.PageBuilds();
  EXPECT_EQ(second.page, first.page);
  ExpectWhole(second);
  EXPECT_EQ(page_.ErrorLine(), "");
  page_.SetOffline(false);
}

// The view has a name in the accessibility tree, and no description to be read again at every
// focus (the page's text says it once); each command button's name holds the words it shows,
// in a group (no toolbar, whose buttons the arrow keys would move between); the end, the state
// and a failure are live regions; the keyboard's focus shows a ring; keys typed with the focus
// on the page's text reach the program, and Tab brings the focus back to the view.
TEST_F(Page, IsAccessible) {
  Open();
  const BrowserPage::AccessibleView view = page_.ViewInAccessibilityTree();
  EXPECT_TRUE(view.role == "img" || view.role == "image") << view.role;
  EXPECT_EQ(view.name, "A radial engine turning");
  EXPECT_EQ(view.description, "");
  const std::vector<std::string> buttons = page_.CommandButtons();
  const std::vector<std::string> expected = {"group",
                                             "button run backward",
                                             "button step back",
                                             "button step forward",
                                             "button run forward",
                                             "button quit"};
  EXPECT_EQ(buttons, expected);
  EXPECT_EQ(page_.LiveRegion("ended"), "status polite");
  EXPECT_EQ(page_.LiveRegion("said"), "status polite");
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
  page_.Load({.path = "index.html?view=flat"});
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
