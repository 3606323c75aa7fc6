// The fixture of the page's own end-to-end tests (browser_test.cpp, phone_test.cpp): the
// browser driver with the page, the frame set decoded once for the suite, the canvas watched
// as a screen, and the driver's log shown when a test fails.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>

#include "tests/e2e/harness/browser.hpp"
#include "tests/e2e/session.hpp"
#include "window/geometry.hpp"

namespace radial::e2e {

class PageTest : public testing::Test {
 public:
  static void SetUpTestSuite() { frames_ = new FrameSet(RADIAL_FRAMES_DIR); }
  static void TearDownTestSuite() {
    delete frames_;
    frames_ = nullptr;
  }

  void TearDown() override {
    if (HasFailure()) std::cerr << "the browser driver's log:\n" << page_.DriverLog() << "\n";
  }

 protected:
  PageTest() : page_(PageSetup(RADIAL_PAGE_DIR)) {}
  explicit PageTest(const BrowserSetup& setup) : page_(setup) {}

  // Loads the page in `tab` and watches its canvas. At a whole device pixel ratio on a
  // desktop every look is exact at that scale (ExactLooks): a frame is seen only where every
  // pixel is the one the desktop draws. On the phone, or at a ratio that is no whole number,
  // the canvas takes what the width allows: a view pixel is seen as a whole block of
  // backing-store pixels however many there are (BlockLooks).
  void Open(const PageTab& tab = {}) {
    page_.Load(tab);
    const double ratio = tab.ratio > 0 ? tab.ratio : 1;
    if (tab.phone || ratio != static_cast<int>(ratio)) {
      screen_.emplace(page_.BlockLooks(*frames_));
    } else {
      screen_.emplace(page_.ExactLooks(*frames_, static_cast<int>(ratio)));
    }
  }

  // Waits for the main loop: past the loading sequence, which shows frame 0 and then takes
  // the other frames, handling input on the way that the start values then overwrite.
  bool WaitForTheMainLoop() {
    const std::optional<int> first = screen_->WaitForAnyFrame();
    return first && screen_->WaitForChangeFrom(*first);
  }

  // The canvas's CSS pixel where the view pixel (x, y) lies: its middle, on a canvas of any
  // CSS size.
  double CssX(int x) { return (x + 0.5) * page_.PageLayout().canvas_width / kClientWidth; }
  double CssY(int y) { return (y + 0.5) * page_.PageLayout().canvas_height / kClientHeight; }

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
  BrowserPage page_;
  std::optional<Screen> screen_;
};

}  // namespace radial::e2e
