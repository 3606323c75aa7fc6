// Wayland compositors (weston, sway, cage) nested in the harness's Xvfb, finding the program's
// client area inside their output window, and reading the program's Wayland trace.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "tests/e2e/harness/process.hpp"
#include "tests/e2e/harness/x_server.hpp"

namespace radial::e2e {

// ---- A Wayland compositor --------------------------------------------------------------

// The Wayland compositors the harness nests in its Xvfb: weston (its X11 backend), and two
// on wlroots through wlroots' X11 backend: sway (tiling) and cage (a kiosk that shows one
// window at a time, maximised).
enum class CompositorKind { kWeston, kSway, kCage };

// A private Wayland compositor whose output is one X window on `server`, in which it draws
// its desktop and the Wayland clients' windows; the X pointer and keyboard on that window are
// its seat. Software rendering (weston --use-pixman, WLR_RENDERER=pixman). Its
// XDG_RUNTIME_DIR is a directory of its own (mode 0700, removed by the destructor). sway and
// cage refuse to run as root: run by root, the harness runs them as the user nobody, their
// runtime directory theirs, while the program stays the test's own and connects to their
// socket. Up when the constructor returns: the socket is there and the output window is
// mapped and has the X keyboard focus, as a window manager would give it. Throws
// HarnessError otherwise. The destructor stops it.
// `output` is the output window's size in pixels (weston and sway; cage takes wlroots' own,
// 1024 x 768); at an `output_scale` above 1 (weston only) the compositor counts its output
// and its clients' windows in points of that many pixels across and down.
class WaylandCompositor {
 public:
  WaylandCompositor(const XvfbServer& server, CompositorKind kind, ScreenSize output = {800, 600},
                    int output_scale = 1);
  virtual ~WaylandCompositor();
  WaylandCompositor(const WaylandCompositor&) = delete;
  WaylandCompositor& operator=(const WaylandCompositor&) = delete;

  // A Wayland client's environment, as users meet it: WAYLAND_DISPLAY and XDG_RUNTIME_DIR of
  // this compositor, SDL_VIDEODRIVER=wayland, no DISPLAY; message boxes off and no D-Bus
  // session, as in XvfbServer::ClientEnvironment.
  Environment ClientEnvironment() const;
  CompositorKind kind() const { return kind_; }
  // The output window on the X server.
  XWindowId output_window() const { return output_window_; }
  ScreenSize output_size() const { return output_; }  // in pixels
  int output_scale() const { return output_scale_; }
  const std::string& socket_name() const { return socket_name_; }
  std::string Log() const;  // what the compositor printed
  bool Running();
  pid_t pid() const;  // the compositor's process, for what it costs (the benchmarks)
  // sway only: a command through its IPC (swaymsg); what it printed. Throws HarnessError.
  std::string SwayCommand(const std::string& command);

 private:
  CompositorKind kind_;
  ScreenSize output_;
  int output_scale_ = 1;
  const XvfbServer& server_;
  std::string runtime_dir_;
  std::string socket_name_;
  std::optional<ChildProcess> process_;
  XWindowId output_window_ = 0;
};

// weston, as the Wayland tests at a scaled output use it.
class WestonCompositor : public WaylandCompositor {
 public:
  explicit WestonCompositor(const XvfbServer& server, ScreenSize output = {800, 600},
                            int output_scale = 1)
      : WaylandCompositor(server, CompositorKind::kWeston, output, output_scale) {}
};

// libwayland's trace of a client (WAYLAND_DEBUG=client) on its standard error: the lines of
// `standard_error` that are not the trace, that is what the program and its libraries said.
std::string WithoutWaylandTrace(const std::string& standard_error);
// Whether the client's surfaces have the `device` ("wl_keyboard", "wl_pointer") now, by its
// trace: more enters than leaves.
bool TraceShowsFocus(const std::string& trace, std::string_view device);

// The program's client area inside the compositor's output, found by the frame view's edge
// (the shadow line along its top and left, the dark shadow inside it, the highlight on its
// right): a client area of `width` x `height` pixels, drawn at `scale`, with `window` the
// output window and inside_x, inside_y where it lies in it. nullopt until the view shows.
std::optional<WindowOnScreen> FindViewInOutput(XConnection& x, const WaylandCompositor& compositor,
                                               int width, int height, int scale = 1);
std::optional<WindowOnScreen> WaitForViewInOutput(XConnection& x,
                                                  const WaylandCompositor& compositor, int width,
                                                  int height, int scale = 1,
                                                  std::chrono::milliseconds limit = kGenerousLimit);

}  // namespace radial::e2e
