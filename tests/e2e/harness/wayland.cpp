// The harness's Wayland side: a private Wayland compositor (weston, sway or cage) nested in the
// harness's Xvfb, finding the program's client area inside its output window, and reading the
// program's Wayland trace.
#include "tests/e2e/harness/wayland.hpp"

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>

#include "window/geometry.hpp"

// Last: Xlib's macros (None, Status, Bool) would clash with the names above.
#include <X11/Xlib.h>

namespace radial::e2e {
namespace {

// weston takes a socket name; sway and cage pick the first free "wayland-N" in the runtime
// directory, which is theirs alone.
constexpr char kWestonSocketName[] = "radial-e2e-wayland";

// The windows on the root window that are viewable now.
std::vector<XWindowId> ViewableTopLevels(XConnection& x) {
  Display* display = x.display();
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<XWindowId> viewable;
  if (XQueryTree(display, x.root(), &root, &parent, &children, &count) == 0) return viewable;
  std::unique_ptr<Window, int (*)(void*)> owned(children, XFree);
  for (unsigned int index = 0; index < count; ++index) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, children[index], &attributes) != 0 &&
        attributes.map_state == IsViewable) {
      viewable.push_back(children[index]);
    }
  }
  return viewable;
}

// The first entry of `directory` whose name starts with `prefix` and is a socket.
std::optional<std::string> SocketIn(const std::string& directory, std::string_view prefix) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    const std::string name = entry.path().filename();
    if (name.starts_with(prefix) && entry.is_socket()) return name;
  }
  return std::nullopt;
}

// What the harness runs each compositor with, and writes for it into its runtime directory.
std::vector<std::string> CompositorCommand(CompositorKind kind, const std::string& runtime_dir,
                                           ScreenSize output, int output_scale) {
  switch (kind) {
    case CompositorKind::kWeston: {
      // A configuration of its own, so the user's weston.ini stays out: no fade-in of the
      // desktop at start, which would dim the program's first frames, and no animations of
      // windows.
      const std::string configuration = runtime_dir + "/weston.ini";
      std::ofstream(configuration) << "[shell]\nstartup-animation=none\nanimation=none\n"
                                      "close-animation=none\nfocus-animation=none\n";
      // The X11 backend takes the output's size in points, its window being that times the
      // scale.
      return {"weston",
              "--backend=x11-backend.so",
              std::string("--socket=") + kWestonSocketName,
              "--use-pixman",
              "--config=" + configuration,
              "--idle-time=0",
              "--width=" + std::to_string(output.width / output_scale),
              "--height=" + std::to_string(output.height / output_scale),
              "--scale=" + std::to_string(output_scale)};
    }
    case CompositorKind::kSway: {
      // Its defaults, but no Xwayland (nothing here needs it, and it costs a start) and the
      // output at the size asked for. No bar: that comes from the stock configuration only.
      const std::string configuration = runtime_dir + "/sway.config";
      std::ofstream(configuration) << "xwayland disable\noutput * resolution " << output.width
                                   << "x" << output.height << "\n";
      return {"sway", "--config", configuration};
    }
    case CompositorKind::kCage:
      // cage runs the application it is given and ends with it; the program is not that
      // application (it runs as the test's user), so cage gets one that waits, ended with
      // cage's process group by the destructor.
      return {"cage", "--", "sleep", "infinity"};
  }
  throw HarnessError("no such compositor");
}

const char* CompositorName(CompositorKind kind) {
  switch (kind) {
    case CompositorKind::kWeston:
      return "weston";
    case CompositorKind::kSway:
      return "sway";
    case CompositorKind::kCage:
      return "cage";
  }
  return "?";
}

// Whether the view's edge, as the program draws it at `scale`, has its top-left corner at
// (left, top) of `output`, for a client area of `width` x `height`: each of its two lines is
// `scale` pixels wide.
bool ViewEdgeAt(const Capture& output, int left, int top, int width, int height, int scale) {
  if (left + width > output.width || top + height > output.height) return false;
  const int right = left + width - 1;
  const Rgb shadow = kEdgeOuterTopLeft;
  const Rgb dark_shadow = kEdgeInnerTopLeft;
  const Rgb highlight = kEdgeOuterBottomRight;
  const int middle_x = left + width / 2;
  const int middle_y = top + height / 2;
  const int inner = scale;  // where the inner line starts
  return output.At(left, top) == shadow && output.At(left + inner, top + inner) == dark_shadow &&
         output.At(left + inner - 1, top + inner - 1) == shadow &&
         output.At(middle_x, top) == shadow && output.At(middle_x, top + inner) == dark_shadow &&
         output.At(left, middle_y) == shadow && output.At(left + inner, middle_y) == dark_shadow &&
         output.At(right - 2 * scale, top) == shadow && output.At(right, top) == highlight &&
         output.At(right, middle_y) == highlight;
}

}  // namespace

WaylandCompositor::WaylandCompositor(const XvfbServer& server, CompositorKind kind,
                                     ScreenSize output, int output_scale)
    : kind_(kind),
      output_(kind == CompositorKind::kCage ? ScreenSize{1024, 768} : output),
      output_scale_(output_scale),
      server_(server),
      runtime_dir_(MakeTemporaryDirectory("runtime")) {
  const char* name = CompositorName(kind);
  XConnection x(server.display_name());
  const std::vector<XWindowId> before = ViewableTopLevels(x);
  try {
    if (output_scale != 1 && kind != CompositorKind::kWeston) {
      throw HarnessError(std::string("the harness scales weston's output only, not ") + name);
    }
    std::vector<std::string> command = CompositorCommand(kind, runtime_dir_, output_, output_scale);
    Environment environment = server.ClientEnvironment();
    environment.Set("XDG_RUNTIME_DIR", runtime_dir_);
    if (kind != CompositorKind::kWeston) {
      environment.Set("WLR_BACKENDS", "x11")
          .Set("WLR_RENDERER", "pixman")
          .Set("WLR_LIBINPUT_NO_DEVICES", "1")
          .Set("HOME", runtime_dir_)
          .Unset("XDG_CONFIG_HOME");
      if (geteuid() == 0) {
        const passwd* nobody = getpwnam("nobody");
        if (nobody == nullptr) throw HarnessError(std::string(name) + ": there is no user nobody");
        for (const auto& entry : std::filesystem::recursive_directory_iterator(runtime_dir_)) {
          if (chown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            throw HarnessError("cannot hand " + entry.path().string() + " to nobody");
          }
        }
        if (chown(runtime_dir_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
          throw HarnessError("cannot hand " + runtime_dir_ + " to nobody");
        }
        command.insert(command.begin(),
                       {"setpriv", "--reuid=" + std::to_string(nobody->pw_uid),
                        "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups"});
      }
    }
    process_.emplace(command, environment);
  } catch (...) {
    std::filesystem::remove_all(runtime_dir_);
    throw;
  }
  const auto fail = [&](const std::string& what) {
    const std::string log = Log();
    process_->SignalGroup(SIGKILL);
    process_.reset();
    std::filesystem::remove_all(runtime_dir_);
    throw HarnessError(std::string(name) + " " + what + ": " + log);
  };

  const bool listening = WaitUntil([&] {
    if (!process_->Running()) return true;
    const std::optional<std::string> socket = kind == CompositorKind::kWeston
                                                  ? SocketIn(runtime_dir_, kWestonSocketName)
                                                  : SocketIn(runtime_dir_, "wayland-");
    if (!socket) return false;
    socket_name_ = *socket;
    return kind != CompositorKind::kSway || SocketIn(runtime_dir_, "sway-ipc.").has_value();
  });
  if (!listening || !process_->Running()) fail("did not start");

  // Its output window is the one new window on the screen (no window manager runs here).
  const bool mapped = WaitUntil([&] {
    for (const XWindowId window : ViewableTopLevels(x)) {
      if (std::find(before.begin(), before.end(), window) == before.end()) {
        output_window_ = window;
        return true;
      }
    }
    return false;
  });
  if (!mapped) fail("mapped no output window");
  // Keys reach the compositor only while its window has the X keyboard focus, which no
  // window manager hands over here.
  XSetInputFocus(x.display(), output_window_, RevertToPointerRoot, CurrentTime);
  XSync(x.display(), False);
}

WaylandCompositor::~WaylandCompositor() {
  if (process_) {
    // TERM first, so that it ends its own clients and removes its socket; to the whole group,
    // so that what it started (cage's waiting application) ends with it.
    process_->SignalGroup(SIGTERM);
    if (!process_->WaitForExit(std::chrono::seconds(10))) process_->Kill();
    process_->SignalGroup(SIGKILL);
  }
  process_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(runtime_dir_, ignored);
}

Environment WaylandCompositor::ClientEnvironment() const {
  Environment environment = server_.ClientEnvironment();
  environment.Unset("DISPLAY")
      .Set("XDG_RUNTIME_DIR", runtime_dir_)
      .Set("WAYLAND_DISPLAY", socket_name_)
      .Set("SDL_VIDEODRIVER", "wayland");
  return environment;
}

std::string WaylandCompositor::Log() const { return process_ ? process_->StandardError() : ""; }

pid_t WaylandCompositor::pid() const { return process_ ? process_->pid() : -1; }

bool WaylandCompositor::Running() { return process_ && process_->Running(); }

std::string WaylandCompositor::SwayCommand(const std::string& command) {
  const std::optional<std::string> socket = SocketIn(runtime_dir_, "sway-ipc.");
  if (kind_ != CompositorKind::kSway || !socket) throw HarnessError("no sway to command");
  Environment environment = server_.ClientEnvironment();
  environment.Set("SWAYSOCK", runtime_dir_ + "/" + *socket);
  return RunTool({"swaymsg", command}, environment);
}

// ---- The program's Wayland trace ----------------------------------------------------------

namespace {

// A line of libwayland's trace: "[1234567.890]  -> xdg_toplevel@35.set_title(...)".
bool IsWaylandTrace(const std::string& line) {
  static const std::regex kTraceLine(R"(^\[ *[0-9]+\.[0-9]+\] .*)");
  return std::regex_match(line, kTraceLine);
}

int Occurrences(const std::string& text, const std::regex& pattern) {
  return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), pattern),
                                        std::sregex_iterator()));
}

}  // namespace

std::string WithoutWaylandTrace(const std::string& standard_error) {
  std::istringstream lines(standard_error);
  std::string own;
  for (std::string line; std::getline(lines, line);) {
    if (!IsWaylandTrace(line)) own += line + "\n";
  }
  return own;
}

bool TraceShowsFocus(const std::string& trace, std::string_view device) {
  const std::regex enter(std::string(device) + R"(@[0-9]+\.enter\()");
  const std::regex leave(std::string(device) + R"(@[0-9]+\.leave\()");
  return Occurrences(trace, enter) > Occurrences(trace, leave);
}

// ---- The view in the output ---------------------------------------------------------------

std::optional<WindowOnScreen> FindViewInOutput(XConnection& x, const WaylandCompositor& compositor,
                                               int width, int height, int scale) {
  const ScreenSize size = compositor.output_size();
  const std::optional<Capture> output =
      CaptureWindow(x, compositor.output_window(), size.width, size.height);
  if (!output) return std::nullopt;
  for (int top = 0; top + height <= output->height; ++top) {
    for (int left = 0; left + width <= output->width; ++left) {
      if (!ViewEdgeAt(*output, left, top, width, height, scale)) continue;
      WindowOnScreen area{compositor.output_window(), 0, 0, width, height, left, top};
      // Root coordinates: the output window's own position plus the place inside it.
      Window child = 0;
      XTranslateCoordinates(x.display(), compositor.output_window(), x.root(), left, top, &area.x,
                            &area.y, &child);
      return area;
    }
  }
  return std::nullopt;
}

std::optional<WindowOnScreen> WaitForViewInOutput(XConnection& x,
                                                  const WaylandCompositor& compositor, int width,
                                                  int height, int scale,
                                                  std::chrono::milliseconds limit) {
  std::optional<WindowOnScreen> found;
  // Polled at once again: the start run's first frame stays up for one tick only.
  WaitUntil(
      [&] { return (found = FindViewInOutput(x, compositor, width, height, scale)).has_value(); },
      limit, std::chrono::milliseconds(1));
  return found;
}

}  // namespace radial::e2e
