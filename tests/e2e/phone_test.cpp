// The page on a phone, end to end: Chromium's tab as the phone (browser.hpp: 390 x 844 CSS
// pixels, three device pixels to each, touch, a mobile viewport) through the browser driver. The
// matrix's Phone row runs the core scenarios there that keys can drive; here is what a finger does:
// the page fits the screen's width, a tap is a click and a drag in manual mode turns the engine,
// the controls beside the view run, stop and step it, and a double tap ends it.
#include <string>
#include <vector>

#include "tests/e2e/page_fixture.hpp"

namespace radial::e2e {
namespace {

constexpr int kColumn = 200;  // a view pixel column, clear of the view's edge

class Phone : public PageTest {
 protected:
  // Loads the page on the phone and watches its canvas, a view pixel as a whole block of
  // backing-store pixels however many the screen gives it.
  void Open() { PageTest::Open({.phone = true}); }
};

// No sideways scrolling and no zooming out: the document is no wider than the viewport, the
// canvas fits its width whole, keeps the view's 4:3, and draws every view pixel as a whole
// block of device pixels, each frame exact.
TEST_F(Phone, FitsThreeHundredNinetyPixelsWideWithSharpPixels) {
  Open();
  ASSERT_TRUE(WaitForTheMainLoop()) << "no frame drawn in whole blocks";
  const BrowserPage::Layout layout = page_.PageLayout();
  EXPECT_EQ(layout.viewport_width, kPhoneViewport.width)
      << "the page is laid out wider than the phone";
  EXPECT_LE(layout.scroll_width, layout.viewport_width) << "the page scrolls sideways";
  EXPECT_LE(layout.canvas_width, kPhoneViewport.width);
  EXPECT_GT(layout.canvas_width, kPhoneViewport.width / 2)
      << "the view shrank further than it must";
  // Not stretched: 4:3, to the browser's layout unit (Chromium's is 1/64 CSS pixel, so a third
  // of a pixel lands on the nearest).
  EXPECT_NEAR(layout.canvas_width, layout.canvas_height * kClientWidth / kClientHeight, 1.0 / 32);
  const std::optional<BrowserPage::BlockDigest> digest = page_.DigestInBlocks();
  ASSERT_TRUE(digest.has_value());
  EXPECT_LE(digest->blocks * kClientWidth, kPhoneViewport.width * kPhoneRatio);
  const std::vector<Screen::Sighting> seen = screen_->WatchChanges(6);
  ASSERT_EQ(seen.size(), 6u) << SightedFrames(seen);
  ExpectForwardOneFrameATick(seen);
}

// A tap is a click: manual mode, and no move, so the run goes on until the finger drags. A
// finger put down on the view and dragged then turns the engine: its first move stops the run, each
// move after steps a frame, forward when down, back when up. Lifted, it leaves the engine where it
// stands and the mode as it was: the next drag turns it again. The moves are tens of view pixels,
// well beyond the slop within which a browser may hold a finger's first moves back.
TEST_F(Phone, ADragInManualModeTurnsTheEngineFrameByFrame) {
  Open();
  ASSERT_TRUE(WaitForTheMainLoop());
  page_.Tap(CssX(kColumn), CssY(100));
  const std::vector<Screen::Sighting> after_tap = screen_->WatchChanges(3);
  EXPECT_EQ(after_tap.size(), 3u) << "a tap alone stopped the run: " << SightedFrames(after_tap);

  struct Move {
    int row;  // view pixels, in kColumn
    int moved_by;
  };
  struct Drag {
    int down_at;     // the row the finger comes down on
    int first_move;  // the row of its first move, which stops the engine
    Move moves[4];
  };
  const Drag drags[] = {{160, 200, {{250, +1}, {300, +1}, {240, -1}, {180, -1}}},
                        {120, 160, {{100, -1}, {40, -1}, {90, +1}, {150, +1}}}};
  for (const Drag& drag : drags) {
    page_.TouchStart(CssX(kColumn), CssY(drag.down_at));
    page_.TouchMove(CssX(kColumn), CssY(drag.first_move));
    const std::optional<int> stopped = screen_->WaitForStill(kStillSpan);
    ASSERT_TRUE(stopped.has_value()) << "a drag from row " << drag.down_at << " stopped nothing";
    int standing = *stopped;
    for (const Move& move : drag.moves) {
      const int before = standing;
      standing = FrameAt(standing, move.moved_by);
      page_.TouchMove(CssX(kColumn), CssY(move.row));
      EXPECT_EQ(screen_->WaitForChangeFrom(before), standing) << "dragged to row " << move.row;
    }
    page_.TouchEnd();
    EXPECT_EQ(screen_->WaitForStill(kStillSpan), standing) << "after the finger lifted";
  }
}

// A tap, then at once the finger down again to drag, as the page's own text teaches: the tap
// enters manual mode, and the second touch, travelling, is a drag whatever came before it: it
// turns the engine frame by frame and never ends the program as a double tap would.
TEST_F(Phone, ATapThenADragAtOnceTurnsTheEngineAndEndsNothing) {
  Open();
  ASSERT_TRUE(WaitForTheMainLoop());
  page_.TapThenTouch(CssX(kColumn), CssY(120));
  page_.TouchMove(CssX(kColumn), CssY(160));
  const std::optional<int> stopped = screen_->WaitForStill(kStillSpan);
  ASSERT_TRUE(stopped.has_value())
      << "the drag after a tap stopped nothing; ended: " << (page_.Ended() ? "yes" : "no");
  struct Move {
    int row;  // view pixels, in kColumn
    int moved_by;
  };
  int standing = *stopped;
  for (const Move& move : {Move{220, +1}, Move{280, +1}, Move{200, -1}}) {
    const int before = standing;
    standing = FrameAt(standing, move.moved_by);
    page_.TouchMove(CssX(kColumn), CssY(move.row));
    EXPECT_EQ(screen_->WaitForChangeFrom(before), standing) << "dragged to row " << move.row;
  }
  page_.TouchEnd();
  EXPECT_EQ(screen_->WaitForStill(kStillSpan), standing) << "after the finger lifted";
  EXPECT_FALSE(page_.Ended()) << "the tap and the drag ended the program";
  EXPECT_EQ(page_.ErrorLine(), "");
}

// The controls a finger presses, each named for a screen reader, take exactly the keys' paths:
// "*" stops the start run, "/" and "*" step, "+" and "-" run, and the quit control ends it.
TEST_F(Phone, TheControlsRunStopAndStepIt) {
  Open();
  ASSERT_TRUE(WaitForTheMainLoop());
  EXPECT_EQ(page_.PressControl("*"), "step forward");
  const std::optional<int> stopped = screen_->WaitForStill(kStillSpan);
  ASSERT_TRUE(stopped.has_value()) << "the step forward control did not stop the start run";

  struct Press {
    const char* key;
    const char* label;
    int moved_by;
  };
  const Press steps[] = {{"/", "step back", -1}, {"/", "step back", -1}, {"*", "step forward", +1}};
  int standing = *stopped;
  for (const Press& press : steps) {
    const int before = standing;
    standing = FrameAt(standing, press.moved_by);
    EXPECT_EQ(page_.PressControl(press.key), press.label);
    EXPECT_EQ(screen_->WaitForChangeFrom(before), standing) << "after " << press.label;
  }

  const Press runs[] = {{"+", "run forward", +1}, {"-", "run backward", -1}};
  for (const Press& run : runs) {
    EXPECT_EQ(page_.PressControl(run.key), run.label);
    const std::vector<Screen::Sighting> seen = screen_->WatchChanges(6);
    ASSERT_EQ(seen.size(), 6u) << run.label << " ran nothing: " << SightedFrames(seen);
    // Two frames on the first tick, then one a tick, in the run's direction; a look on a
    // loaded machine may miss one now and then.
    int single_steps = 0;
    for (std::size_t i = 1; i < seen.size(); ++i) {
      const int moved = FrameAt(ForwardStep(seen[i - 1].frame, seen[i].frame) * run.moved_by, 0);
      EXPECT_TRUE(moved == 1 || moved == 2) << run.label << ": " << SightedFrames(seen);
      if (moved == 1) ++single_steps;
    }
    EXPECT_GE(single_steps, 3) << run.label << ": " << SightedFrames(seen);
    page_.PressControl("*");
    ASSERT_TRUE(screen_->WaitForStill(kStillSpan).has_value()) << "the run never stopped";
  }

  EXPECT_EQ(page_.PressControl("Escape"), "quit");
  EXPECT_TRUE(WaitUntil([&] { return page_.Ended(); })) << "the quit control did not end it";
  EXPECT_EQ(page_.ProgramSaid(), "");
}

// A double tap is a double-click: it ends the program, as on the desktop.
TEST_F(Phone, ADoubleTapEndsIt) {
  Open();
  ASSERT_TRUE(WaitForTheMainLoop());
  page_.DoubleTap(CssX(kColumn), CssY(150));
  EXPECT_TRUE(WaitUntil([&] { return page_.Ended(); })) << "the double tap did not end it";
  EXPECT_EQ(page_.ErrorLine(), "");
  EXPECT_EQ(page_.ProgramSaid(), "");
}

}  // namespace
}  // namespace radial::e2e
