// The page in a browser, for the end-to-end harness: the browser driver
// (tests/e2e/browser/driver.js, on Node.js) run as a child and spoken to in lines over its
// standard input and output. The driver serves the page's folder on the loopback address
// itself, and runs it in the engine asked for: headless Chromium (the default), Firefox ESR,
// WebKitGTK, or Chromium emulating a phone.
//
//   BrowserPage page(PageSetup(page_folder, Engine::kFirefox));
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

// The browser engines the driver runs (tests/e2e/browser/engines.js): Debian's Chromium
// headless, Debian's Firefox ESR headless over WebDriver BiDi, WebKitGTK's MiniBrowser over
// WebDriver on a private Xvfb, and Chromium emulating a phone (390 x 844 CSS pixels, touch, a
// mobile viewport).
enum class Engine { kChromium, kFirefox, kWebKit, kPhone };
const char* EngineName(Engine engine);  // the driver's word for it: "chromium", "firefox", ...

struct BrowserSetup {
  std::string page_folder;     // index.html with radial.js and radial.wasm, and the rest
  std::string driver_script;   // driver.js
  std::string driver_modules;  // the node_modules folder where `npm ci` put puppeteer-core
  Engine engine = Engine::kChromium;
};
// The page scripts/web.sh built into `page_folder`, with the driver's packages it installed in
// its driver/node_modules, and this source tree's driver, in `engine`.
BrowserSetup PageSetup(const std::string& page_folder, Engine engine = Engine::kChromium);

// The canvas's backing store: `scale` pixels across and down for each CSS pixel.
struct CanvasCapture {
  Capture pixels;
  int scale = 1;
};

class BrowserPage {
 public:
  // Starts the driver; the browser starts with the first Load. Throws HarnessError when the
  // page or the driver's packages are missing (scripts/web.sh makes both).
  explicit BrowserPage(const BrowserSetup& setup);
  // Lets the driver close the browser and end; kills it when it does not within a few seconds
  // (the browser then ends with the driver: Chromium's DevTools pipe closes, Firefox's and
  // WebKit's helpers watch the driver's pipes).
  ~BrowserPage();
  BrowserPage(const BrowserPage&) = delete;
  BrowserPage& operator=(const BrowserPage&) = delete;

  // A fresh tab on the page (index.html, or another page at `path` in the page folder), at
  // `device_pixel_ratio` screen pixels to a CSS pixel, in a viewport of 800 x 600 CSS pixels
  // (the phone's: 390 x 844). WebKitGTK takes only 1.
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
  // The same, at whatever whole scale the backing store has: a view pixel as a block of
  // 1 x 1, 2 x 2, ... pixels, however many CSS pixels the canvas takes on the page (a phone
  // fits it to its width). `frames` must outlive the looks.
  Screen::LookSource BlockLooks(const FrameSet& frames);
  // The canvas's digest (CanvasDigest), when its backing store is the client area drawn at
  // `scale`; nullopt for any other size.
  std::optional<std::uint32_t> Digest(int scale = 1);
  // The canvas's digest with how many backing-store pixels across a view pixel takes, when
  // the backing store is the client area drawn in whole blocks; nullopt otherwise.
  struct BlockDigest {
    int blocks = 1;
    std::uint32_t digest = 0;
  };
  std::optional<BlockDigest> DigestInBlocks();
  // The smallest step of the page's clock, performance.now(), in milliseconds.
  double ClockStep();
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

  // ---- A finger, where the tab has touch (the phone) ----
  // Positions are the canvas's CSS pixels, as for MoveTo; they may be fractional.
  void Tap(double x, double y);
  void DoubleTap(double x, double y);   // two taps in quick succession at one place
  void TouchStart(double x, double y);  // a finger down
  void TouchMove(double x, double y);   // the finger down moved
  void TouchEnd();                      // the finger lifted
  // The control that types `key` ("+", "-", "*", "/", "Escape") pressed as the tab presses:
  // tapped on a phone, clicked elsewhere. Its accessible name, its aria-label, is given back.
  std::string PressControl(std::string_view key);
  // How the page lies in its viewport, in CSS pixels.
  struct Layout {
    double scroll_width = 0;    // the document's, document.documentElement.scrollWidth
    double viewport_width = 0;  // innerWidth
    double canvas_width = 0;    // the canvas on the page
    double canvas_height = 0;
  };
  Layout PageLayout();

  // ---- The page for everyone: phones, disk, offline, accessibility ----
  // A fresh tab as a phone: touch, a mobile viewport of `css_pixels` at `device_pixel_ratio`.
  void LoadPhone(ScreenSize css_pixels = {390, 844}, int device_pixel_ratio = 3);
  // A fresh tab on the page opened from disk (file://).
  void LoadFromDisk(std::string_view path = "index.html");
  // A finger down at (x0, y0), moved to (x1, y1) in `steps` even moves, lifted.
  void Drag(int x0, int y0, int x1, int y1, int steps);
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
  // `view` (a stereo view's name) chosen in the page's "View" control as a person does, by
  // keyboard: the address's query after it, and whether the page is still the document it was
  // (no reload).
  struct ViewChoice {
    std::string query;
    bool same_document = false;
  };
  ViewChoice ChooseView(std::string_view view);

 private:
  struct DigestReply {
    int width = 0;  // the backing store's, in its pixels
    int height = 0;
    double scale = 0;  // backing-store pixels to a CSS pixel
    std::uint32_t digest = 0;
  };
  DigestReply ReadDigest();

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
