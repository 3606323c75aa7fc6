// The page in a browser, for the end-to-end harness: the browser driver
// (tests/e2e/browser/driver.js, on Node.js) run as a child and spoken to in lines over its
// standard input and output. The driver serves the page's folder on the loopback address
// itself, and runs it in the engine asked for: headless Chromium (the default), Firefox ESR or
// WebKitGTK, where Chromium's (and Firefox's) tab may also be a phone.
//
//   BrowserPage page(PageSetup(page_folder, Engine::kFirefox));
//   page.Load();                                       // a fresh tab on the page
//   page.Load({.phone = true});                        // ... as the phone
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
#include <vector>

#include "tests/e2e/harness/frames.hpp"
#include "tests/e2e/harness/process.hpp"
#include "tests/e2e/harness/x_server.hpp"

namespace radial::e2e {

// The browser engines the driver runs (tests/e2e/browser/engines.js): Debian's Chromium
// headless, Debian's Firefox ESR headless over WebDriver BiDi, WebKitGTK's MiniBrowser over
// WebDriver on a private Xvfb.
enum class Engine { kChromium, kFirefox, kWebKit };

// The phone the driver's tab can be (driver.js's kPhone): the common phones' 390 x 844 CSS
// pixels, three device pixels to each, with touch and a mobile viewport.
inline constexpr ScreenSize kPhoneViewport{390, 844};
inline constexpr int kPhoneRatio = 3;
const char* EngineName(Engine engine);  // the driver's word for it: "chromium", "firefox", ...

struct BrowserSetup {
  std::string page_folder;     // index.html with radial.js and radial.wasm, and the rest
  std::string driver_script;   // driver.js
  std::string driver_modules;  // the node_modules folder where `npm ci` put puppeteer-core
  Engine engine = Engine::kChromium;
  // Whether the server sends its files with ordinary caching headers (a Last-Modified, an ETag,
  // no Cache-Control), which let the browser keep them, rather than `no-store`.
  bool ordinary_caching = false;
};
// The page scripts/web.sh built into `page_folder`, with the driver's packages it installed in
// its driver/node_modules, and this source tree's driver, in `engine`.
BrowserSetup PageSetup(const std::string& page_folder, Engine engine = Engine::kChromium);

// The canvas's backing store: `scale` pixels across and down for each CSS pixel.
struct CanvasCapture {
  Capture pixels;
  int scale = 1;
};

// How a fresh tab is opened: a desktop's, 800 x 600 CSS pixels, or the phone's
// (kPhoneViewport), at `ratio` device pixels to a CSS pixel (0: 1 on a desktop, kPhoneRatio on
// the phone; WebKitGTK takes only 1), on index.html or another page at `path` in the page
// folder.
struct PageTab {
  bool phone = false;
  double ratio = 0;
  std::string path = "index.html";
  bool reduced_motion = false;  // the system asks for less motion (Chromium, Firefox)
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

  // A fresh tab on the page, as `tab` says.
  void Load(const PageTab& tab = {});
  // The tab's viewport resized, the page as it is.
  void SetViewport(ScreenSize css_pixels);
  // The page zoomed as the browser's zoom does: the device pixel ratio made `ratio`, the
  // viewport the same device pixels in CSS pixels of that ratio.
  void Zoom(double ratio);
  // The <title> element's text, with its blanks as written.
  std::string Title();
  // The canvas's size on the page in CSS pixels (PageLayout); nullopt when it is no whole
  // number of them.
  std::optional<ScreenSize> CanvasSize();
  // Whether the program has drawn on the canvas (the view's edge in its top-left corner).
  bool Drawn();
  // The canvas as it is now; nullopt when its scale is no whole number. A megabyte or more
  // travels for it, too slow to see every tick of the start run.
  std::optional<CanvasCapture> CaptureCanvas();
  // Looks at the canvas for a Screen, by its digest (CanvasDigest), far cheaper than a capture:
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
  // What the page says of the program beside the view.
  struct Status {
    bool loading = false;       // "Loading…" shows
    bool buttons_live = false;  // the command buttons work (else they are disabled)
    bool start_again = false;   // "Start again" shows
    bool stopped_note = false;  // the note that the start is stopped for less motion shows
  };
  Status PageStatus();
  // The build the page is (index.html's), and the program's files it loaded, each named
  // "<build>.js" or "<build>.wasm".
  struct Builds {
    std::string page;
    std::vector<std::string> loaded;
  };
  Builds PageBuilds();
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
  // A tap, then at once (well within the double-tap time) the finger down again in place.
  void TapThenTouch(double x, double y);
  // The control that types `key` ("+", "-", "*", "/", "Escape") pressed as the tab presses:
  // tapped on a phone, clicked elsewhere. Its accessible name, its aria-label, is given back.
  std::string PressControl(std::string_view key);
  // How the page lies in its viewport, in CSS pixels but for the backing store.
  struct Layout {
    double scroll_width = 0;    // the document's: more than the viewport's scrolls sideways
    double scroll_height = 0;   //   and more than the viewport's height scrolls down
    double viewport_width = 0;  // what the page lays out in, without scroll bars
    double viewport_height = 0;
    double canvas_width = 0;  // the canvas on the page
    double canvas_height = 0;
    int backing_width = 0;  // the canvas's backing store, in its own pixels
    int backing_height = 0;
    double ratio = 0;            // device pixels to a CSS pixel
    double controls_bottom = 0;  // the command buttons' bottom edge, from the document's top
  };
  Layout PageLayout();

  // ---- The page for everyone: phones, disk, offline, accessibility ----
  // A fresh tab on the page opened from disk (file://).
  void LoadFromDisk(std::string_view path = "index.html");
  // A finger down at (x0, y0), moved to (x1, y1) in `steps` even moves, lifted.
  void Drag(int x0, int y0, int x1, int y1, int steps);
  // Whether the page takes an address of `protocol` ("http:", "content:") for a served one,
  // loading the program's two files beside it, rather than the one script made for a page
  // from disk.
  bool ServedOver(std::string_view protocol);
  // The network cut off (the tab's and the server's), or back.
  void SetOffline(bool offline);
  // The server takes every connection and answers nothing (a network that connects but never
  // answers), or answers again.
  void SetSilent(bool silent);
  // The server answers for `file` of the page's folder with the file at path `with` from now
  // on, or 404 when `with` is empty.
  void ReplaceFile(std::string_view file, const std::string& with = "");
  // The server serves `folder` in place of the page's folder from now on: another build.
  void Serve(const std::string& folder);
  // Whether a service worker keeps the page's files and controls the tab (waits a while).
  bool KeptForOffline();
  // The canvas as it reaches the screen, read from a screenshot of the viewport in device
  // pixels (not from the canvas): its size there, and how its device pixels group into view
  // pixels (the driver's screen-pixels).
  struct ScreenPixels {
    int width = 0;  // device pixels
    int height = 0;
    int uneven_columns = 0;  // device columns that break the view's pixels into uneven blocks
    int uneven_rows = 0;
    int differing = 0;  // device pixels unlike the backing store's, where it has one to each
  };
  ScreenPixels ViewOnTheScreen();
  // The live region that says the program's state, as the accessibility tree has it, and how
  // many times its text changed since the first time it was asked for in this tab.
  struct Heard {
    int changes = 0;
    std::string text;
  };
  Heard StateHeard();
  // The command buttons as the accessibility tree has them: the group's role, then each
  // button's "<role> <name>".
  std::vector<std::string> CommandButtons();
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
