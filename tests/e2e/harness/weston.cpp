// The harness's Wayland side: a private weston nested in the harness's Xvfb through its X11
// backend, and finding the program's client area inside weston's output window.
#include <signal.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "tests/e2e/harness/x_harness.hpp"
#include "window/sdl/sdl_forms.hpp"

// Last: Xlib's macros (None, Status, Bool) would clash with the names above.
#include <X11/Xlib.h>

namespace radial::e2e {
namespace {

// The name weston's X11 backend gives its (first) output window.
constexpr char kOutputWindowName[] = "Weston Compositor - screen0";
constexpr char kSocketName[] = "radial-e2e-wayland";

std::string MakeRuntimeDirectory() {
  const char* temporary = std::getenv("TMPDIR");
  std::string pattern = std::string(temporary != nullptr && *temporary ? temporary : "/tmp") +
                        "/radial-e2e-runtime-XXXXXX";
  // mkdtemp makes it with mode 0700, as libwayland wants of XDG_RUNTIME_DIR.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw HarnessError(std::string("cannot make a runtime directory: ") + std::strerror(errno));
  }
  return pattern;
}

Rgb AsRgb(radial::Rgb colour) { return {colour.r, colour.g, colour.b}; }

// Whether the view's edge, as the program draws it at `scale`, has its top-left corner at
// (left, top) of `output`, for a client area of `width` x `height`: each of its two lines is
// `scale` pixels wide.
bool ViewEdgeAt(const Capture& output, int left, int top, int width, int height, int scale) {
  if (left + width > output.width || top + height > output.height) return false;
  const int right = left + width - 1;
  const Rgb shadow = AsRgb(kEdgeOuterTopLeft);
  const Rgb dark_shadow = AsRgb(kEdgeInnerTopLeft);
  const Rgb highlight = AsRgb(kEdgeOuterBottomRight);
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

WestonCompositor::WestonCompositor(const XvfbServer& server, ScreenSize output, int output_scale)
    : output_(output),
      output_scale_(output_scale),
      server_(server),
      runtime_dir_(MakeRuntimeDirectory()),
      socket_name_(kSocketName) {
  Environment environment = server.ClientEnvironment();
  environment.Set("XDG_RUNTIME_DIR", runtime_dir_);
  try {
    // A configuration of its own, so the user's weston.ini stays out: no fade-in of the
    // desktop at start, which would dim the program's first frames, and no animations of
    // windows.
    const std::string configuration = runtime_dir_ + "/weston.ini";
    std::ofstream(configuration) << "[shell]\nstartup-animation=none\nanimation=none\n"
                                    "close-animation=none\nfocus-animation=none\n";
    // The pixman renderer: the output as the clients drew it, without a GL stack in between.
    // The X11 backend takes the output's size in points, its window being that times the
    // scale.
    process_.emplace(
        std::vector<std::string>{"weston", "--backend=x11-backend.so", "--socket=" + socket_name_,
                                 "--use-pixman", "--config=" + configuration, "--idle-time=0",
                                 "--width=" + std::to_string(output.width / output_scale),
                                 "--height=" + std::to_string(output.height / output_scale),
                                 "--scale=" + std::to_string(output_scale)},
        environment);
  } catch (...) {
    std::filesystem::remove_all(runtime_dir_);
    throw;
  }
  const std::string socket_path = runtime_dir_ + "/" + socket_name_;
  const bool listening =
      WaitUntil([&] { return !process_->Running() || std::filesystem::exists(socket_path); });
  if (!listening || !process_->Running()) {
    const std::string log = Log();
    process_.reset();
    std::filesystem::remove_all(runtime_dir_);
    throw HarnessError("weston did not start: " + log);
  }

  // Keys reach weston only while its window has the X keyboard focus, which no window
  // manager hands over here.
  XConnection x(server.display_name());
  const std::optional<ClientArea> window = WaitForWindow(x, kOutputWindowName);
  if (!window) throw HarnessError("weston mapped no output window: " + Log());
  output_window_ = window->window;
  XSetInputFocus(x.display(), output_window_, RevertToPointerRoot, CurrentTime);
  XSync(x.display(), False);
}

WestonCompositor::~WestonCompositor() {
  if (process_ && process_->Running()) {
    // TERM first, so that it ends its own clients (the desktop shell) and removes its socket.
    process_->Signal(SIGTERM);
    if (!process_->WaitForExit(std::chrono::seconds(10))) process_->Kill();
  }
  process_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(runtime_dir_, ignored);
}

Environment WestonCompositor::ClientEnvironment() const {
  Environment environment = server_.ClientEnvironment();
  environment.Unset("DISPLAY")
      .Set("XDG_RUNTIME_DIR", runtime_dir_)
      .Set("WAYLAND_DISPLAY", socket_name_)
      .Set("SDL_VIDEODRIVER", "wayland");
  return environment;
}

std::string WestonCompositor::Log() const { return process_ ? process_->StandardError() : ""; }

bool WestonCompositor::Running() { return process_ && process_->Running(); }

std::optional<ClientArea> FindViewInOutput(XConnection& x, const WestonCompositor& compositor,
                                           int width, int height, int scale) {
  const ScreenSize size = compositor.output_size();
  const std::optional<Capture> output =
      CaptureWindow(x, compositor.output_window(), size.width, size.height);
  if (!output) return std::nullopt;
  for (int top = 0; top + height <= output->height; ++top) {
    for (int left = 0; left + width <= output->width; ++left) {
      if (!ViewEdgeAt(*output, left, top, width, height, scale)) continue;
      ClientArea area{compositor.output_window(), 0, 0, width, height, left, top};
      // Root coordinates: the output window's own position plus the place inside it.
      Window child = 0;
      XTranslateCoordinates(x.display(), compositor.output_window(), x.root(), left, top, &area.x,
                            &area.y, &child);
      return area;
    }
  }
  return std::nullopt;
}

std::optional<ClientArea> WaitForViewInOutput(XConnection& x, const WestonCompositor& compositor,
                                              int width, int height, int scale,
                                              std::chrono::milliseconds limit) {
  std::optional<ClientArea> found;
  // Polled at once again: the start run's first frame stays up for one tick only.
  WaitUntil(
      [&] { return (found = FindViewInOutput(x, compositor, width, height, scale)).has_value(); },
      limit, std::chrono::milliseconds(1));
  return found;
}

}  // namespace radial::e2e
