// The page in headless Chromium, for the end-to-end harness: the browser driver
// (tests/e2e/browser/driver.js, on Node.js with puppeteer-core) run as a child and spoken to
// in lines over its standard input and output. The driver serves the page's folder on the
// loopback address itself.
//
//   BrowserPage page({page_folder, driver_script, driver_modules});
//   page.Load();                                       // a fresh tab on the page
//   Screen screen(page.ExactLooks(frames));            // the canvas, watched as a screen
//   screen.WaitForFrame(3);
//   page.Key("Escape");
//   WaitUntil([&] { return page.Ended(); });
//
// The same page is a row of the end-to-end matrix (MakePageDesktop, page_desktop.cpp). Nothing here
// asserts; a driver that fails or does not answer throws HarnessError.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tests/e2e/harness/frames.hpp"
#include "tests/e2e/harness/process.hpp"
#include "tests/e2e/harness/x_server.hpp"

namespace radial::e2e {

struct BrowserSetup {
  std::string page_folder;     // index.html with radial.js and radial.wasm, and the rest
  std::string driver_script;   // driver.js
  std::string driver_modules;  // the node_modules folder where `npm ci` put puppeteer-core
};
// The page scripts/web.sh built into `page_folder`, with the driver's packages it installed in
// its driver/node_modules, and this source tree's driver.
BrowserSetup PageSetup(const std::string& page_folder);

// The canvas's backing store: `scale` pixels across and down for each CSS pixel.
struct CanvasCapture {
  Capture pixels;
  int scale = 1;
};

class BrowserPage {
 public:
  // Starts the driver; Chromium starts with the first Load. Throws HarnessError when the page
  // or the driver's packages are missing (scripts/web.sh makes both).
  explicit BrowserPage(const BrowserSetup& setup);
  // Lets the driver close Chromium and end; kills it when it does not within a few seconds
  // (Chromium then ends with the driver: their DevTools pipe closes).
  ~BrowserPage();
  BrowserPage(const BrowserPage&) = delete;
  BrowserPage& operator=(const BrowserPage&) = delete;

  // A fresh tab on the page (index.html, or another page at `path` in the page folder), at
  // `device_pixel_ratio` screen pixels to a CSS pixel, in a viewport of 800 x 600 CSS pixels.
  void Load(int device_pixel_ratio = 1, std::string_view path = "index.html");
  // The tab's viewport resized, the page as it is.
  void SetViewport(ScreenSize css_pixels);
  // The <title> element's text, with its blanks as written.
  std::string Title();
  // The canvas's size on the page in CSS pixels; nullopt when it is no whole number of them.
  std::optional<ScreenSize> CanvasSize();
  // Whether the program has drawn on the canvas (the view's edge in its top-left corner).
  bool Drawn();
  // The canvas as it is now; nullopt when its scale is no whole number. A megabyte or more
  // travels for it: some 100 to 200 ms on a loaded machine.
  std::optional<CanvasCapture> CaptureCanvas();
  // Looks at the canvas for a Screen, by its digest (CanvasDigest), a few milliseconds each:
  // the frame whose client area, as the desktop draws it at `scale`, has the same digest,
  // so a frame is seen only where every pixel is exact; -1 for anything else.
  Screen::LookSource ExactLooks(const FrameSet& frames, int scale = 1);
  // The canvas's digest (CanvasDigest), when its backing store is the client area drawn at
  // `scale`; nullopt for any other size.
  std::optional<std::uint32_t> Digest(int scale = 1);
  // A key pressed and released, by the browser's key name: "+", "Escape", "NumpadAdd".
  void Key(std::string_view key);
  // The pointer to the canvas's CSS pixel (x, y), one view pixel; it may lie off the canvas.
  void MoveTo(int x, int y);
  void Click();        // the left button, where the pointer is
  void DoubleClick();  // two clicks, the second a double-click
  // Whether the page says the program has ended.
  bool Ended();
  // The page's button that starts the program again, clicked; returns once the page has
  // loaded anew.
  void StartAgain();
  // The failure line the page shows ("radial: ..."), or empty.
  std::string ErrorLine();
  // What the program wrote on its standard error (the page's console warnings, where
  // Emscripten puts it), with the page's console errors and uncaught errors, since the page
  // loaded: a line each; empty when nothing.
  std::string ProgramSaid();
  // What the driver said on its standard error: the page's console among it.
  std::string DriverLog() const { return driver_.StandardError(); }

  // ---- The page for everyone: phones, touch, the controls, disk, offline, accessibility ----
  // Positions are the canvas's CSS pixels.

  // A fresh tab as a phone: touch, a mobile viewport of `css_pixels` at `device_pixel_ratio`.
  void LoadPhone(ScreenSize css_pixels = {390, 844}, int device_pixel_ratio = 3);
  // A fresh tab on the page opened from disk (file://).
  void LoadFromDisk(std::string_view path = "index.html");
  void Tap(int x, int y);
  void DoubleTap(int x, int y);
  // A finger down at (x0, y0), moved to (x1, y1) in `steps` even moves, lifted.
  void Drag(int x0, int y0, int x1, int y1, int steps);
  // The command button for `key` ("+", "-", "*", "/", "Escape") pressed: tapped on a phone's
  // tab, clicked elsewhere.
  void PressControl(std::string_view key);
  // How the page fits its viewport, in CSS pixels but for the backing store's width.
  struct PageFit {
    int document_width = 0;  // the document's scroll width: more than the viewport's scrolls
    int viewport_width = 0;
    double canvas_width = 0;  // the canvas as shown
    int backing_width = 0;    // the canvas's backing store, in its own pixels
    double ratio = 0;         // device pixels to a CSS pixel
  };
  PageFit Fit();
  // The network cut off (the tab's and the server's), or back.
  void SetOffline(bool offline);
  // Whether a service worker keeps the page's files and controls the tab (waits a while).
  bool KeptForOffline();
  // The view as the accessibility tree has it.
  struct AccessibleView {
    std::string role;
    std::string name;
    std::string description;
  };
  AccessibleView ViewInAccessibilityTree();
  // The live region around the element with `id`: "<role> <aria-live>", "none none" if none.
  std::string LiveRegion(std::string_view id);
  // The focused element's id (or tag name), and whether it shows a focus ring.
  struct Focused {
    std::string element;
    bool ring = false;
  };
  Focused Focus();
  // The mouse clicked on the page's text, which takes the focus off the view.
  void ClickText();

 private:
  // Sends one command and gives what follows "ok"; throws HarnessError for an error reply or
  // no reply within the generous limit.
  std::string Command(std::string_view command);

  ChildProcess driver_;
};

// Standard base64, as the driver sends pixels; throws HarnessError on anything else.
std::string DecodeBase64(std::string_view text);

// The driver's digest of a canvas: FNV-1a, 32 bits, over the red, green and blue bytes of its
// pixels, row by row. `capture` drawn at `scale`: every pixel a scale x scale block.
std::uint32_t CanvasDigest(const Capture& capture, int scale = 1);

}  // namespace radial::e2e
