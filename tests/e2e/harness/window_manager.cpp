// X window managers on the harness's server: one started and waited for, requests through it
// by wmctrl, the focus it gives, and what a client area of any size should show.
#include "tests/e2e/harness/window_manager.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "window/geometry.hpp"

// After the program's headers: Xlib's macros (KeyPress, None...) would rewrite their names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace radial::e2e {
namespace {

// The one window a root window property names; 0 when it is unset.
XWindowId RootWindowProperty(XConnection& x, const char* property_name) {
  return WindowNumberProperty(x, x.root(), property_name, "WINDOW").value_or(0);
}

// The visible part of the view's picture area at a client size: the frame from the inner
// top-left corner, clipped by the inner area's right edge and by the client area.
struct Area {
  int left, top, right, bottom;  // right and bottom exclusive
  bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};
Area PictureArea(int width, int height) {
  return {kInnerLeft, kInnerTop,
          std::min({kInnerLeft + kFrameWidth, kInnerLeft + kInnerWidth, width}),
          std::min({kInnerTop + kFrameHeight, kInnerTop + kInnerHeight, height})};
}

int AbsoluteDifference(std::uint8_t a, std::uint8_t b) { return a > b ? a - b : b - a; }

}  // namespace

// ---- WindowManager ----------------------------------------------------------------------

namespace {

// Whether the window manager has put `window` into a frame of its own.
bool Framed(Display* display, Window window) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return false;
  if (children != nullptr) XFree(children);
  return parent != root;
}

}  // namespace

namespace {

// i3 without a configuration of its own would start its first-run wizard; this one has no
// bar and no key bindings, which could take keys meant for the program.
constexpr char kI3Configuration[] =
    "# i3 config file (v4)\n"
    "font pango:monospace 8\n"
    "focus_follows_mouse no\n";

std::vector<std::string> WindowManagerCommand(WindowManagerKind kind, const std::string& home) {
  switch (kind) {
    case WindowManagerKind::kOpenbox:
      return {"openbox", "--config-file", "/etc/xdg/openbox/rc.xml"};
    case WindowManagerKind::kFluxbox:
      // Its first start writes its default files into ~/.fluxbox, here the private home. Its
      // style's wallpaper is overlaid with none: fluxbox would set it through fbsetbg and
      // feh, detached processes that outlive it writing into that home.
      std::filesystem::create_directory(home + "/.fluxbox");
      std::ofstream(home + "/.fluxbox/overlay") << "background: none\n";
      return {"fluxbox"};
    case WindowManagerKind::kI3: {
      const std::string configuration = home + "/i3.config";
      std::ofstream(configuration) << kI3Configuration;
      return {"i3", "-c", configuration};
    }
  }
  throw HarnessError("no such window manager");
}

const char* WindowManagerName(WindowManagerKind kind) {
  switch (kind) {
    case WindowManagerKind::kOpenbox:
      return "openbox";
    case WindowManagerKind::kFluxbox:
      return "fluxbox";
    case WindowManagerKind::kI3:
      return "i3";
  }
  return "?";
}

}  // namespace

// A window manager names itself on the root window before it handles requests, and a window
// mapped in between can stay unmapped for good (seen once in eight starts of openbox). So it
// is up when a window of the harness's own, asked again and again to map, has been put into
// a frame.
WindowManager::WindowManager(const XvfbServer& server, XConnection& x, WindowManagerKind kind) {
  Environment environment = server.ClientEnvironment();
  if (kind != WindowManagerKind::kOpenbox) {
    home_ = MakeTemporaryDirectory("wm-home");
    // i3 puts its IPC socket into XDG_RUNTIME_DIR; fluxbox its files into HOME.
    environment.Set("HOME", home_).Set("XDG_RUNTIME_DIR", home_).Unset("XDG_CONFIG_HOME");
  }
  try {
    process_.emplace(WindowManagerCommand(kind, home_), environment);
  } catch (...) {
    if (!home_.empty()) std::filesystem::remove_all(home_);
    throw;
  }
  Display* display = x.display();
  const Window probe = XCreateSimpleWindow(display, x.root(), 0, 0, 10, 10, 0, 0, 0);
  const bool up = WaitUntil([&] {
    if (!process_->Running()) return true;
    if (RootWindowProperty(x, "_NET_SUPPORTING_WM_CHECK") == 0) return false;
    if (Framed(display, probe)) return true;
    XMapWindow(display, probe);
    XSync(display, False);
    return false;
  });
  XDestroyWindow(display, probe);
  XSync(display, False);
  if (!up || !process_->Running()) {
    const std::string log = Log();
    process_.reset();
    if (!home_.empty()) std::filesystem::remove_all(home_);
    throw HarnessError(std::string(WindowManagerName(kind)) + " did not take the screen: " + log);
  }
}

WindowManager::~WindowManager() {
  process_.reset();
  std::error_code ignored;
  if (!home_.empty()) std::filesystem::remove_all(home_, ignored);
}

// ---- Wmctrl -----------------------------------------------------------------------------

Wmctrl::Wmctrl(const XvfbServer& server) : environment_(server.ClientEnvironment()) {}

std::string Wmctrl::Run(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{"wmctrl"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunTool(argv, environment_);
}

// Each line: the window id, the desktop, the client's machine, one blank, the caption as is.
std::vector<std::string> Wmctrl::Captions() {
  std::istringstream lines(Run({"-l"}));
  std::vector<std::string> captions;
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string id, desktop, machine;
    fields >> id >> desktop >> machine;
    std::string caption;
    std::getline(fields, caption);
    if (!caption.empty() && caption.front() == ' ') caption.erase(0, 1);
    captions.push_back(caption);
  }
  return captions;
}

void Wmctrl::Close(std::string_view caption) { Run({"-F", "-c", std::string(caption)}); }

void Wmctrl::Activate(std::string_view caption) { Run({"-F", "-a", std::string(caption)}); }

void Wmctrl::MoveTo(std::string_view caption, int x, int y) {
  Run({"-F", "-r", std::string(caption), "-e",
       "0," + std::to_string(x) + "," + std::to_string(y) + ",-1,-1"});
}

XWindowId ActiveWindow(XConnection& x) { return RootWindowProperty(x, "_NET_ACTIVE_WINDOW"); }

// ---- A client area of any size ----------------------------------------------------------

Capture WindowShowing(const FrameSet& frames, int frame, int width, int height) {
  Capture shown = Capture::Filled(width, height, kButtonFace);
  const Capture designed = frames.ClientAreaShowing(frame);
  // The frame drawn two rows higher shows its rows 382 and 383 on the designed client
  // area's last two rows; in the view they lie just below it.
  const Capture raised = frames.ClientAreaShowing(frame, 0, -2);
  const Area picture = PictureArea(width, height);
  for (int y = 0; y < std::min(height, kViewHeight); ++y) {
    for (int x = 0; x < std::min(width, kViewWidth); ++x) {
      if (y < kClientHeight) {
        shown.Set(x, y, designed.At(x, y));
        continue;
      }
      // The view's lower half: its left and right edge lines go on, and its bottom lines
      // close it, drawn over the corners.
      if (y == kViewHeight - 1 || x == kViewWidth - 1) {
        shown.Set(x, y, kEdgeOuterBottomRight);
      } else if (x == 0) {
        shown.Set(x, y, kEdgeOuterTopLeft);
      } else if (y == kViewHeight - 2 || x == kViewWidth - 2) {
        shown.Set(x, y, kEdgeInnerBottomRight);
      } else if (x == 1) {
        shown.Set(x, y, kEdgeInnerTopLeft);
      } else if (picture.Holds(x, y)) {
        shown.Set(x, y, raised.At(x, y - 2));
      }
    }
  }
  return shown;
}

WholeWindowMatch LookAtWholeWindow(XConnection& x, const FrameSet& frames, XWindowId window) {
  WholeWindowMatch match;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(x.display(), window, &attributes) == 0) return match;
  const std::optional<Capture> capture =
      CaptureWindow(x, window, attributes.width, attributes.height);
  if (!capture) return match;
  match.width = capture->width;
  match.height = capture->height;

  const Area picture = PictureArea(capture->width, capture->height);
  const long picture_channels =
      3L * std::max(0, picture.right - picture.left) * std::max(0, picture.bottom - picture.top);
  double best = std::numeric_limits<double>::max();
  Capture best_expected;
  for (int frame = 0; frame < kFrameCount; ++frame) {
    Capture expected = WindowShowing(frames, frame, capture->width, capture->height);
    long sum = 0;
    for (int row = picture.top; row < picture.bottom; ++row) {
      for (int column = picture.left; column < picture.right; ++column) {
        const Rgb seen = capture->At(column, row);
        const Rgb wanted = expected.At(column, row);
        sum += AbsoluteDifference(seen.r, wanted.r) + AbsoluteDifference(seen.g, wanted.g) +
               AbsoluteDifference(seen.b, wanted.b);
      }
    }
    const double difference =
        picture_channels > 0 ? static_cast<double>(sum) / static_cast<double>(picture_channels) : 0;
    if (difference < best) {
      best = difference;
      match.frame = difference <= FrameSet::kMatchThreshold ? frame : -1;
      best_expected = std::move(expected);
    }
  }
  match.stray_pixels = 0;
  for (int row = 0; row < capture->height; ++row) {
    for (int column = 0; column < capture->width; ++column) {
      const bool stray = capture->At(column, row) != best_expected.At(column, row);
      if (stray && !picture.Holds(column, row)) ++match.stray_pixels;
    }
  }
  return match;
}

}  // namespace radial::e2e
