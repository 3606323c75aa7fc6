// The page in a browser engine as a row of the end-to-end matrix: the Desktop interface over
// BrowserPage, in Chromium, Firefox ESR, WebKitGTK or Chromium emulating a phone. The program
// is the page's WebAssembly, no process of its own, and it cannot close its tab: it ends when
// the page says so, with the view cleared.
#include <algorithm>
#include <map>

#include "tests/e2e/harness/browser.hpp"
#include "tests/e2e/harness/desktop_kinds.hpp"
#include "window/geometry.hpp"

namespace radial::e2e {
namespace {

// Viewports either side of the canvas's size: the narrowest that holds its designed width
// within the page's margins (16 CSS pixels each side), tall enough that no engine puts a
// scroll bar beside the page (Firefox's takes width), and one far larger. A phone's, narrower,
// has the view fitted to its width (phone_test.cpp). WebKitGTK's MiniBrowser goes no narrower
// than 447 CSS pixels: its toolbar keeps its window that wide.
constexpr ScreenSize kNarrowViewport{544, 1000};
constexpr ScreenSize kWideViewport{1920, 1200};
// The viewport the page is loaded in (the driver's).
constexpr ScreenSize kLoadedViewport{800, 600};

class PageDesktop : public Desktop {
 public:
  PageDesktop(std::string name, const std::string& page_folder, Engine engine, bool phone)
      : name_(std::move(name)),
        phone_(phone),
        page_(PageSetup(page_folder, engine)),
        cleared_(Capture::Filled(kClientWidth, kClientHeight, kButtonFace)) {}

  std::string Name() const override { return name_; }

  // A fresh tab on the page, until the program has drawn on its canvas; false when it fails
  // first (the page shows a failure line) or never draws.
  bool Start() override {
    page_.Load({.phone = phone_});
    WaitUntil([&] { return page_.Drawn() || !page_.ErrorLine().empty(); });
    return page_.Drawn();
  }

  std::optional<std::string> Caption() override { return page_.Title(); }

  // The page asks no desktop for limits: the page gives the canvas its size. The limits are
  // the smallest and largest sizes the canvas takes in the narrowest viewport that holds it
  // and in one far larger, the viewport as loaded given back after.
  std::optional<SizeLimits> AskedSizeLimits() override {
    page_.SetViewport(kNarrowViewport);
    const ScreenSize narrow = page_.CanvasSize().value_or(ScreenSize{0, 0});
    page_.SetViewport(kWideViewport);
    const ScreenSize wide = page_.CanvasSize().value_or(ScreenSize{0, 0});
    page_.SetViewport(kLoadedViewport);
    return SizeLimits{std::min(narrow.width, wide.width), std::min(narrow.height, wide.height),
                      std::max(narrow.width, wide.width), std::max(narrow.height, wide.height)};
  }

  // In CSS pixels, each a view pixel at the device pixel ratio of 1 the row loads the page at.
  // On the phone the canvas takes what the screen's width allows, so its size in view pixels
  // is its backing store's over the whole blocks a view pixel is drawn as.
  ScreenSize ClientAreaSize() override {
    if (!phone_) return page_.CanvasSize().value_or(ScreenSize{0, 0});
    return page_.DigestInBlocks() ? ScreenSize{kClientWidth, kClientHeight} : ScreenSize{0, 0};
  }

  std::optional<Capture> CaptureView() override {
    const std::optional<CanvasCapture> canvas = page_.CaptureCanvas();
    if (!canvas) return std::nullopt;
    const int blocks = canvas->pixels.width / kClientWidth;
    return ViewPixels(canvas->pixels, phone_ ? blocks : canvas->scale);
  }

  // By the canvas's digest: a look far cheaper than a capture, which moves a megabyte or more
  // and would miss ticks of the start run; a frame is seen only where every
  // pixel of the canvas is exact, each view pixel a whole block of them.
  Screen::LookSource Looks(const FrameSet& frames) override { return page_.BlockLooks(frames); }

  // The view has the keyboard from the moment the program opens it, before its first frame:
  // nothing to wait for.
  void Type(Key key) override { page_.Key(NamesOf(key).browser); }
  // The page takes the pointer's moves as they come, over the whole page. A phone has no
  // pointer that hovers (the phone's checks drive it by touch: phone_test.cpp).
  void PointAt(int x, int y) override {
    if (phone_) throw HarnessError(Name() + ": a finger has no pointer that moves unpressed");
    page_.MoveTo(x, y);
  }
  void Click() override { page_.Click(); }
  void DoubleClick() override { page_.DoubleClick(); }

  void Close() override { throw HarnessError(Name() + ": a page cannot close its tab"); }
  void Terminate() override { throw HarnessError(Name() + ": the page is no process to signal"); }

  // Status 0: the page says the program has ended, and its view is cleared (Cls, then End);
  // status 1: it shows a failure line, where the desktop program ends with that status.
  std::optional<ExitStatus> WaitForEnd(std::chrono::milliseconds limit) override {
    std::optional<ExitStatus> status;
    WaitUntil([&] { return (status = EndShown()).has_value(); }, limit);
    return status;
  }

  std::string ProgramErrors() override { return page_.ProgramSaid(); }

  std::string Describe() override {
    std::string text;
    try {
      const std::string error = page_.ErrorLine();
      const std::optional<BrowserPage::BlockDigest> digest = page_.DigestInBlocks();
      text += "the page says: " +
              (!error.empty()  ? error
               : page_.Ended() ? std::string("the program has ended")
                               : std::string("nothing of an end")) +
              "; its canvas " +
              (!digest            ? "is not 512 x 384 in whole blocks"
               : Cleared(*digest) ? "is cleared"
                                  : "is not cleared") +
              "; the clock's step " + std::to_string(page_.ClockStep()) + " ms" + "\n";
    } catch (const HarnessError& error) {
      text += std::string("the browser driver: ") + error.what() + "\n";
    }
    return text + "the browser driver's log:\n" + Tail(page_.DriverLog());
  }

 private:
  std::optional<ExitStatus> EndShown() {
    if (!page_.ErrorLine().empty()) return ExitStatus{true, 1, 0};
    if (!page_.Ended()) return std::nullopt;
    const std::optional<BrowserPage::BlockDigest> digest = page_.DigestInBlocks();
    if (digest && Cleared(*digest)) return ExitStatus{true, 0, 0};
    return std::nullopt;
  }

  // Whether `digest` is Form1's background all over, at its scale.
  bool Cleared(const BrowserPage::BlockDigest& digest) {
    if (cleared_digests_.count(digest.blocks) == 0) {
      cleared_digests_[digest.blocks] = CanvasDigest(cleared_, digest.blocks);
    }
    return cleared_digests_[digest.blocks] == digest.digest;
  }

  std::string name_;
  bool phone_;
  BrowserPage page_;
  Capture cleared_;                               // the view all Form1's background
  std::map<int, std::uint32_t> cleared_digests_;  // its digest at each scale met
};

}  // namespace

std::unique_ptr<Desktop> MakeDesktopOfKind(std::string name, const std::string& page_folder,
                                           InBrowser kind) {
  return std::make_unique<PageDesktop>(std::move(name), page_folder, kind.engine, kind.phone);
}

}  // namespace radial::e2e
