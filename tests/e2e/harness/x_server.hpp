// The harness's X side: a private Xvfb, connections to it, finding, watching and capturing
// windows, real input through xdotool and a close request. Every desktop of the matrix but the
// page runs on one of these servers (the Wayland compositors nested in it, Wine drawing on it).
//
//   XvfbServer server;                                  // a private X server, killed at the end
//   ChildProcess program({kProgram}, server.ClientEnvironment());
//   XConnection x(server.display_name());
//   WindowOnScreen window = WaitForWindow(x, kWindowName).value();
//   Xdotool input(server);
//   input.Key("Escape");
//   program.WaitForExit();                                // -> ExitStatus, or nullopt
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/harness/process.hpp"
#include "window/geometry.hpp"

// Xlib's types, without its macros (None, Status, Bool...) leaking into every test.
struct _XDisplay;
using Display = struct _XDisplay;
using XWindowId = unsigned long;  // Xlib's Window

namespace radial::e2e {

// ---- The X server ---------------------------------------------------------------------

struct ScreenSize {
  int width = 1024;
  int height = 768;
};

// A private Xvfb on a free display (Xvfb picks it: -displayfd), `depth` bits deep (24, or
// another depth Xvfb offers: 8, 16, 30), no TCP. Up when the constructor returns (throws
// HarnessError otherwise); killed and reaped by the destructor.
class XvfbServer {
 public:
  explicit XvfbServer(ScreenSize size = {}, int depth = 24);
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  const std::string& display_name() const { return display_name_; }  // ":3"
  ScreenSize size() const { return size_; }
  // This process's environment with DISPLAY set to this server and every other way to pick
  // a display or video driver removed (SDL_VIDEODRIVER, WAYLAND_DISPLAY), message boxes off
  // (RADIAL_NO_MESSAGE_BOX=1), no D-Bus session (so nothing autolaunches one), and no
  // window scale asked for (RADIAL_SCALE, GDK_SCALE): a test that wants one sets it.
  Environment ClientEnvironment() const;
  // The server dies now (SIGKILL), under its clients. Close every XConnection first: Xlib
  // ends a process whose connection breaks.
  void Kill();
  // The server stops (SIGSTOP) where it is: it still accepts connections, and answers nothing.
  void Freeze();
  bool Running();
  pid_t pid() const;  // the server's process, for what it costs (the benchmarks)

 private:
  ScreenSize size_;
  std::optional<ChildProcess> process_;
  std::string display_name_;
};

// ---- Watching the screen ----------------------------------------------------------------

// A connection to an X server, closed by the destructor. X errors on it (a window that
// vanished between two requests) are not fatal: the call that met one returns nothing.
class XConnection {
 public:
  explicit XConnection(const std::string& display_name);  // throws HarnessError
  ~XConnection();
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  Display* display() const { return display_; }
  XWindowId root() const;

  // A block of memory shared with the server that captures of `width` x `height` land in
  // (MIT-SHM), made on first use and kept for the connection's life; nullptr where the server
  // or the connection cannot share memory. Captures through it skip the copy through the
  // socket, which is most of what watching a window costs.
  struct SharedImage;
  SharedImage* SharedImageOf(int width, int height);

 private:
  Display* display_;
  std::vector<std::unique_ptr<SharedImage, void (*)(SharedImage*)>> shared_images_;
  bool shared_memory_refused_ = false;
};

// A top-level window and its client area, in root coordinates.
struct WindowOnScreen {
  XWindowId window = 0;
  int x = 0;  // root position of client pixel (0, 0)
  int y = 0;
  int width = 0;
  int height = 0;
  // Where client pixel (0, 0) lies inside `window`: 0 for a window of the program's own, not
  // for a program shown inside a Wayland compositor's output window.
  int inside_x = 0;
  int inside_y = 0;
};

// The window, among all windows of the screen, whose _NET_WM_NAME (or WM_NAME) is exactly
// `name` and which is mapped and viewable.
std::optional<WindowOnScreen> FindWindow(XConnection& x, std::string_view name);
std::optional<WindowOnScreen> WaitForWindow(XConnection& x, std::string_view name,
                                            std::chrono::milliseconds limit = kGenerousLimit);
// The mapped and viewable window whose _NET_WM_PID is `pid`.
std::optional<WindowOnScreen> FindWindowOfProcess(XConnection& x, pid_t pid);
// The one 32-bit item of the window's property `name`, of type `type` ("WINDOW", "CARDINAL");
// nullopt when it is unset, of another type or size, or the window is gone.
std::optional<unsigned long> WindowNumberProperty(XConnection& x, XWindowId window,
                                                  const char* name, const char* type);
// The window's caption (_NET_WM_NAME or WM_NAME), nullopt when it is gone.
std::optional<std::string> WindowName(XConnection& x, XWindowId window);

// The window's WM_CLASS; nullopt when it has none or is gone.
struct WindowClassHint {
  std::string instance;
  std::string window_class;
};
std::optional<WindowClassHint> WindowClass(XConnection& x, XWindowId window);

// The first icon of the window's _NET_WM_ICON, pixels 0xAARRGGBB rows top to bottom; nullopt
// when it has none or is gone.
struct NetWmIcon {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};
std::optional<NetWmIcon> WindowIconProperty(XConnection& x, XWindowId window);

// Watches the screen's top level for windows being mapped, from its construction on (it
// selects SubstructureNotify on the root window of `x`).
class MapWatcher {
 public:
  explicit MapWatcher(XConnection& x);
  // Windows mapped since the last call (or the construction), in order.
  std::vector<XWindowId> MappedSince();
  // Waits for the next window to be mapped.
  std::optional<XWindowId> WaitForMap(std::chrono::milliseconds limit = kGenerousLimit);

 private:
  XConnection& x_;
};

// One capture of a window's contents, each pixel in the program's own colour type.
struct Capture {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // rows top to bottom

  // A picture of `width` x `height`, all `colour`, to draw what a capture should show on.
  static Capture Filled(int width, int height, Rgb colour) {
    return {width, height,
            std::vector<Rgb>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                             colour)};
  }
  Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  void Set(int x, int y, Rgb colour) { pixels[static_cast<std::size_t>(y) * width + x] = colour; }
};

// The `width` x `height` pixels of `window` (XGetImage) from its pixel (left, top); nullopt
// when the window is gone or not viewable.
std::optional<Capture> CaptureWindow(XConnection& x, XWindowId window, int width, int height,
                                     int left = 0, int top = 0);

// The sizes the window asks the desktop to keep it within, in view pixels.
struct SizeLimits {
  int min_width = 0;
  int min_height = 0;
  int max_width = 0;
  int max_height = 0;
  friend bool operator==(const SizeLimits&, const SizeLimits&) = default;
};
// The limits an X window asks for in its WM_NORMAL_HINTS; nullopt when it asks for none or
// is gone.
std::optional<SizeLimits> WindowSizeLimits(XConnection& x, XWindowId window);

// Loads X resources ("Xft.dpi: 192") into the server, as a desktop does at log-in, with
// `xrdb -merge`; every client that connects afterwards reads them. Throws HarnessError.
void LoadResources(const XvfbServer& server, std::string_view resources);

// ---- Input ------------------------------------------------------------------------------

// Real key and pointer events through xdotool (XTEST) on the server. Each call waits for
// xdotool to finish and throws HarnessError when it fails. Keys are X key names ("Escape",
// "plus", "KP_Add", "Return", "space", "a").
class Xdotool {
 public:
  explicit Xdotool(const XvfbServer& server);

  void Key(std::string_view key_name);
  void Keys(const std::vector<std::string>& key_names);  // in one xdotool run, in order
  void Type(std::string_view text);                      // typed characters
  // The pointer to client pixel (client_x, client_y) of `window`.
  void MoveTo(XWindowId window, int client_x, int client_y);
  void Click();        // the left button, where the pointer is
  void DoubleClick();  // two clicks 50 ms apart, well within the double-click time
  // Any xdotool command line (without "xdotool").
  void Run(const std::vector<std::string>& arguments);

 private:
  Environment environment_;
};

// Asks `window` to close as a window manager's close box does: a WM_PROTOCOLS
// ClientMessage with WM_DELETE_WINDOW, sent by the helper program radial_close_window.
void RequestClose(const XvfbServer& server, XWindowId window);

}  // namespace radial::e2e
