// X window managers on the harness's server (openbox, fluxbox, i3), requests through them
// (EWMH, by wmctrl), the focus they give, and what a client area of any size they give the
// window should show.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/harness/frames.hpp"
#include "tests/e2e/harness/process.hpp"
#include "tests/e2e/harness/x_server.hpp"

namespace radial::e2e {

// ---- A desktop: a window manager, windows of other clients, a client area of any size ----

// The X window managers the harness runs: a stacking one in the style of most desktops
// (openbox), a small one with a toolbar (fluxbox), and a tiling one (i3).
enum class WindowManagerKind { kOpenbox, kFluxbox, kI3 };

// A window manager managing the server's screen. openbox with its stock configuration
// (/etc/xdg/openbox/rc.xml, whatever the user's own: click to focus, a new window takes the
// focus, decorations); fluxbox and i3 with a home directory of their own, so that neither the
// user's settings nor a first-run wizard come in (i3 with a configuration of the harness's:
// no bar, no key bindings). Up when the constructor returns, that is when it frames a window
// mapped on `x`; throws HarnessError otherwise. Killed by the destructor.
class WindowManager {
 public:
  WindowManager(const XvfbServer& server, XConnection& x,
                WindowManagerKind kind = WindowManagerKind::kOpenbox);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  std::string Log() const { return process_ ? process_->StandardError() : ""; }

 private:
  std::string home_;  // its own, removed by the destructor; empty for openbox
  std::optional<ChildProcess> process_;
};

// Requests through the window manager (EWMH), by wmctrl. Each call waits for wmctrl and
// throws HarnessError when it fails. Windows are named by their exact caption (wmctrl -F).
class Wmctrl {
 public:
  explicit Wmctrl(const XvfbServer& server);

  // The captions of the windows the window manager lists (wmctrl -l), exactly.
  std::vector<std::string> Captions();
  void Close(std::string_view caption);     // as its close box does
  void Activate(std::string_view caption);  // brought back if minimised, raised, focused
  // Moves the window's frame so that its top-left corner is at root (x, y).
  void MoveTo(std::string_view caption, int x, int y);
  // Any wmctrl command line (without "wmctrl"); what it printed.
  std::string Run(const std::vector<std::string>& arguments);

 private:
  Environment environment_;
};

// The window the window manager has given the focus (_NET_ACTIVE_WINDOW); 0 when none.
XWindowId ActiveWindow(XConnection& x);

// The whole client area as the program should draw it at any size, `width` x `height`, with
// `frame` in the view: the designed client area as FrameSet::ClientAreaShowing draws it,
// the view's lower half below it (its edge, the frame's last two rows and the background),
// and Form1's own surface, in the background colour, everywhere outside the view.
Capture WindowShowing(const FrameSet& frames, int frame, int width, int height);

// What a capture of the whole client area shows, at whatever size the window has now.
struct WholeWindowMatch {
  int frame = -1;          // the frame in the view's picture area (as FrameSet::Identify)
  long stray_pixels = -1;  // pixels outside the picture area unlike WindowShowing's
  int width = 0;           // the size captured
  int height = 0;
};
WholeWindowMatch LookAtWholeWindow(XConnection& x, const FrameSet& frames, XWindowId window);

}  // namespace radial::e2e
