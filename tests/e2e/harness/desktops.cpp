// The desktops of the end-to-end matrix: the program on a private Xvfb under no window manager
// or under one, in a Wayland compositor nested in one, and the Windows program under Wine,
// each behind the one Desktop interface the scenarios use.
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>

#include "tests/e2e/harness/desktop.hpp"
#include "tests/e2e/harness/wayland.hpp"
#include "tests/e2e/harness/window_manager.hpp"
#include "tests/e2e/harness/wine.hpp"
#include "tests/e2e/harness/x_server.hpp"
#include "window/geometry.hpp"

namespace radial::e2e {
namespace {

// xdotool's (X keysym) names of the keys: what a US keyboard types them with.
const char* XKeyName(Key key) {
  switch (key) {
    case Key::kPlus:
      return "plus";
    case Key::kMinus:
      return "minus";
    case Key::kAsterisk:
      return "asterisk";
    case Key::kSlash:
      return "slash";
    case Key::kKeypadPlus:
      return "KP_Add";
    case Key::kKeypadMinus:
      return "KP_Subtract";
    case Key::kKeypadAsterisk:
      return "KP_Multiply";
    case Key::kKeypadSlash:
      return "KP_Divide";
    case Key::kEscape:
      return "Escape";
    case Key::kIgnored:
      return "space";
  }
  return "";
}

// What the desktops on Xvfb share: the server, the program as a child process, its client
// area somewhere on the server's screen, and xdotool's real input on it.
class XvfbDesktop : public Desktop {
 public:
  XvfbDesktop(std::string name, const std::string& program, ScreenSize screen)
      : name_(std::move(name)),
        program_path_(program),
        server_(screen),
        x_(server_.display_name()),
        input_(server_) {}

  std::string Name() const override { return name_; }

  std::optional<Capture> CaptureView() override {
    return CaptureWindow(x_, area_.window, kClientWidth, kClientHeight, area_.inside_x,
                         area_.inside_y);
  }

  void Type(Key key) override {
    if (!has_keyboard_) {
      WaitForKeyboard();
      has_keyboard_ = true;
    }
    input_.Key(XKeyName(key));
  }

  void PointAt(int x, int y) override {
    input_.MoveTo(area_.window, area_.inside_x + x, area_.inside_y + y);
  }

  void Click() override { input_.Click(); }
  void DoubleClick() override { input_.DoubleClick(); }
  void Terminate() override { program_->Signal(SIGTERM); }

  std::optional<ExitStatus> WaitForEnd(std::chrono::milliseconds limit) override {
    return program_->WaitForExit(limit);
  }

 protected:
  // Starts the program by `command` with `environment`, the pointer parked first where the
  // window will not show: its position is part of the program's input.
  void Launch(const std::vector<std::string>& command, const Environment& environment) {
    input_.Run({"mousemove", "--sync", "0", "0"});
    program_.emplace(command, environment);
  }

  // Waits until the window can take keys.
  virtual void WaitForKeyboard() = 0;

  // The program's state for a failure message.
  std::string ProgramState() {
    if (!program_) return "the program was not started\n";
    const std::optional<ExitStatus> status = program_->WaitForExit(std::chrono::milliseconds(0));
    return std::string("the program ") +
           (status ? "ended with " + status->Describe() : std::string("still runs")) + "\n";
  }

  std::string name_;
  std::string program_path_;
  XvfbServer server_;
  XConnection x_;
  Xdotool input_;
  std::optional<ChildProcess> program_;
  ClientArea area_;
  bool has_keyboard_ = false;
};

// ---- X: no window manager, or one ---------------------------------------------------------

class XDesktop : public XvfbDesktop {
 public:
  XDesktop(std::string name, const std::string& program,
           std::optional<WindowManagerKind> window_manager)
      : XvfbDesktop(std::move(name), program, ScreenSize{}) {
    if (window_manager) window_manager_.emplace(server_, x_, *window_manager);
  }
  // The program goes before its window manager, as it came after it.
  ~XDesktop() override {
    if (program_) program_->Kill();
  }

  bool Start() override {
    Launch(Command(), ProgramEnvironment());
    // Found by its process, not by its caption: the caption is one of the things looked at.
    std::optional<ClientArea> found;
    WaitUntil(
        [&] {
          if (!program_->Running()) return true;
          return (found = FindWindowOfProcess(x_, program_->pid())).has_value();
        },
        kGenerousLimit, std::chrono::milliseconds(2));
    if (!found) return false;
    area_ = *found;
    return true;
  }

  // Under a window manager: the caption it lists for the program's window (wmctrl -l -p:
  // id, desktop, process, machine, then the caption as is). Otherwise the window's own.
  std::optional<std::string> Caption() override {
    if (!window_manager_) return WindowName(x_, area_.window);
    std::istringstream lines(Wmctrl(server_).Run({"-l", "-p"}));
    for (std::string line; std::getline(lines, line);) {
      std::istringstream fields(line);
      std::string id, desktop, pid, machine;
      fields >> id >> desktop >> pid >> machine;
      if (pid != std::to_string(program_->pid())) continue;
      std::string caption;
      std::getline(fields, caption);
      if (!caption.empty() && caption.front() == ' ') caption.erase(0, 1);
      return caption;
    }
    return std::nullopt;
  }

  std::optional<SizeLimits> AskedSizeLimits() override {
    return WindowSizeLimits(x_, area_.window);
  }

  ScreenSize ClientAreaSize() override {
    const std::optional<ClientArea> now = FindWindowOfProcess(x_, program_->pid());
    return now ? ScreenSize{now->width, now->height} : ScreenSize{0, 0};
  }

  // A window manager's close, through EWMH (wmctrl); with none, what a close box sends.
  void Close() override {
    if (window_manager_) {
      Wmctrl(server_).Run({"-i", "-c", std::to_string(area_.window)});
    } else {
      RequestClose(server_, area_.window);
    }
  }

  std::string ProgramErrors() override { return program_->StandardError(); }

  std::string Describe() override {
    std::string text = ProgramState();
    if (program_) text += "its error output:\n" + program_->StandardError();
    if (window_manager_) text += "the window manager's:\n" + Tail(window_manager_->Log());
    return text;
  }

 protected:
  // How the program is started.
  virtual std::vector<std::string> Command() const { return {program_path_}; }
  virtual Environment ProgramEnvironment() const { return server_.ClientEnvironment(); }

  // With a window manager: until it has given the window the focus, as it gives every new
  // window. With none the program takes the focus itself.
  void WaitForKeyboard() override {
    if (!window_manager_) return;
    if (!WaitUntil([&] { return ActiveWindow(x_) == area_.window; })) {
      throw HarnessError(name_ + ": the program's window never took the focus");
    }
  }

 private:
  std::optional<WindowManager> window_manager_;
};

// ---- Windows: the Windows program under Wine, under openbox --------------------------------

// radial.exe on an X desktop with openbox, through Wine's session on the Windows build's
// prefix (the folder `program` lies in); the rest as under openbox: the window found by its
// process (Wine's loader becomes the Windows process), the caption openbox lists, the size
// limits Wine gives from the window's style, the close through openbox.
class WineOpenboxDesktop : public XDesktop {
 public:
  WineOpenboxDesktop(std::string name, const std::string& program)
      : XDesktop(std::move(name), program, WindowManagerKind::kOpenbox),
        wine_(server_, std::filesystem::path(program).parent_path().string()) {
    if (!std::filesystem::exists(program)) {
      throw HarnessError("no " + program + ": scripts/windows.sh builds it");
    }
  }
  // The program goes before Wine's session, as it came after it.
  ~WineOpenboxDesktop() override {
    if (program_) program_->Kill();
  }

  // Wine installs no handler for SIGTERM: the process would die of the signal, whatever the
  // program does. A Windows program is asked to end through its window (Close).
  void Terminate() override { throw HarnessError(name_ + ": a Windows program takes no signal"); }

 protected:
  std::vector<std::string> Command() const override { return {"wine", program_path_}; }
  Environment ProgramEnvironment() const override { return wine_.ProgramEnvironment(); }

  void WaitForKeyboard() override {
    if (!FocusByTitleBar(input_, x_, area_)) {
      throw HarnessError(name_ + ": the program's window never took the focus");
    }
  }

 private:
  WineSession wine_;
};

// ---- Wayland: a compositor nested in Xvfb -------------------------------------------------

// A screen larger than the compositor's output, so that the X pointer can leave the output
// window: the next move into it is then an enter.
constexpr ScreenSize kRoomAroundTheOutput{1280, 1024};

class WaylandDesktop : public XvfbDesktop {
 public:
  WaylandDesktop(std::string name, const std::string& program, CompositorKind kind)
      : XvfbDesktop(std::move(name), program, kRoomAroundTheOutput),
        compositor_(server_, kind, ScreenSize{1024, 768}) {}
  // The program goes before its compositor, as it came after it.
  ~WaylandDesktop() override {
    if (program_) program_->Kill();
  }

  // The program traced (WAYLAND_DEBUG=client): its trace tells its title, its size limits
  // and when it has the pointer and the keyboard. The compositor's pointer is left first
  // where no window of the program will be (weston's panel, the output's bottom-right
  // corner): a window that appears under it would take its position as input, and the
  // compositor draws its cursor over the frames.
  bool Start() override {
    const ScreenSize output = compositor_.output_size();
    if (compositor_.kind() == CompositorKind::kWeston) {
      input_.MoveTo(compositor_.output_window(), output.width - 40, 8);
    } else {
      input_.MoveTo(compositor_.output_window(), output.width - 2, output.height - 2);
    }
    input_.Run({"mousemove", "--sync", std::to_string(server_.size().width - 1),
                std::to_string(server_.size().height - 1)});
    Environment environment = compositor_.ClientEnvironment();
    environment.Set("WAYLAND_DEBUG", "client");
    program_.emplace(std::vector<std::string>{program_path_}, environment);
    return FindView();
  }

  // Where the compositor shows the window can change after its first frames (a tiling
  // compositor places it anew once it has its size): a capture that no longer shows the
  // view's edge where it was looks for the view again.
  std::optional<Capture> CaptureView() override {
    std::optional<Capture> capture = XvfbDesktop::CaptureView();
    if (capture && ShowsTheViewsEdge(*capture)) return capture;
    const std::optional<ClientArea> found =
        FindViewInOutput(x_, compositor_, kClientWidth, kClientHeight);
    if (!found || (found->inside_x == area_.inside_x && found->inside_y == area_.inside_y)) {
      return capture;
    }
    area_ = *found;
    return XvfbDesktop::CaptureView();
  }

  std::optional<std::string> Caption() override {
    static const std::regex kSetTitle(R"re(xdg_toplevel@[0-9]+\.set_title\("(.*)"\))re");
    return LastMatch(kSetTitle);
  }

  std::optional<SizeLimits> AskedSizeLimits() override {
    static const std::regex kMin(R"(xdg_toplevel@[0-9]+\.set_min_size\(([0-9]+), ([0-9]+)\))");
    static const std::regex kMax(R"(xdg_toplevel@[0-9]+\.set_max_size\(([0-9]+), ([0-9]+)\))");
    const std::string trace = program_->StandardError();
    std::smatch last_min, last_max;
    for (auto it = std::sregex_iterator(trace.begin(), trace.end(), kMin);
         it != std::sregex_iterator(); ++it) {
      last_min = *it;
    }
    for (auto it = std::sregex_iterator(trace.begin(), trace.end(), kMax);
         it != std::sregex_iterator(); ++it) {
      last_max = *it;
    }
    if (last_min.empty() && last_max.empty()) return std::nullopt;
    // The limits are for the window's geometry, which takes in the decorations the program
    // draws itself (libdecor's title bar above the client area, at negative coordinates).
    static const std::regex kGeometry(
        R"(xdg_surface@[0-9]+\.set_window_geometry\((-?[0-9]+), (-?[0-9]+), [0-9]+, [0-9]+\))");
    int decoration_width = 0;
    int decoration_height = 0;
    for (auto it = std::sregex_iterator(trace.begin(), trace.end(), kGeometry);
         it != std::sregex_iterator(); ++it) {
      decoration_width = std::max(0, -std::stoi((*it)[1]));
      decoration_height = std::max(0, -std::stoi((*it)[2]));
    }
    SizeLimits limits;
    if (!last_min.empty()) {
      limits.min_width = std::stoi(last_min[1]) - decoration_width;
      limits.min_height = std::stoi(last_min[2]) - decoration_height;
    }
    if (!last_max.empty()) {
      limits.max_width = std::stoi(last_max[1]) - decoration_width;
      limits.max_height = std::stoi(last_max[2]) - decoration_height;
    }
    return limits;
  }

  // Measured in the output from the view: a window wider than the view shows Form1's own
  // surface right of it, a taller one the view's edge going on below it.
  ScreenSize ClientAreaSize() override {
    const ScreenSize output = compositor_.output_size();
    const std::optional<Capture> shown =
        CaptureWindow(x_, compositor_.output_window(), output.width, output.height);
    if (!shown) return {0, 0};
    const Rgb form{kButtonFace.r, kButtonFace.g, kButtonFace.b};
    const Rgb edge{kEdgeOuterTopLeft.r, kEdgeOuterTopLeft.g, kEdgeOuterTopLeft.b};
    ScreenSize size{kClientWidth, kClientHeight};
    const int row = area_.inside_y + kClientHeight / 2;
    while (area_.inside_x + size.width < shown->width &&
           shown->At(area_.inside_x + size.width, row) == form) {
      ++size.width;
    }
    while (area_.inside_y + size.height < shown->height &&
           shown->At(area_.inside_x, area_.inside_y + size.height) == edge) {
      ++size.height;
    }
    return size;
  }

  // Moves within the window reach the program only once the compositor has told it that the
  // pointer entered; until it has, the move is repeated, every other time one pixel to the
  // right, so that each repetition is a real move.
  void PointAt(int x, int y) override {
    if (TraceShowsFocus(program_->StandardError(), "wl_pointer")) {
      XvfbDesktop::PointAt(x, y);
      return;
    }
    int nudge = 0;
    if (!WaitUntil(
            [&] {
              XvfbDesktop::PointAt(x + nudge, y);
              nudge = 1 - nudge;
              return TraceShowsFocus(program_->StandardError(), "wl_pointer");
            },
            kGenerousLimit, std::chrono::milliseconds(100))) {
      throw HarnessError(name_ + ": the pointer never entered the program's window");
    }
    if (nudge == 0) XvfbDesktop::PointAt(x, y);  // the last move went one pixel right
  }

  // weston: the close box at the right end of the title bar that libdecor draws; sway: its
  // kill command on the program's window.
  void Close() override {
    switch (compositor_.kind()) {
      case CompositorKind::kWeston:
        PointAt(kClientWidth - 16, -12);
        Click();
        return;
      case CompositorKind::kSway:
        compositor_.SwayCommand("[pid=" + std::to_string(program_->pid()) + "] kill");
        return;
      case CompositorKind::kCage:
        break;
    }
    throw HarnessError(name_ + " has no way to close a window");
  }

  std::string ProgramErrors() override { return WithoutWaylandTrace(program_->StandardError()); }

  std::string Describe() override {
    std::string text = ProgramState();
    if (program_) {
      text += "its own error output:\n" + ProgramErrors() + "the end of its Wayland trace:\n" +
              Tail(program_->StandardError());
    }
    return text + "\nthe compositor's log:\n" + Tail(compositor_.Log());
  }

 protected:
  // sway and cage give a new window the keyboard; weston's seat gets it from a click on the
  // title bar, as a user gives it (a click on the view would switch the manual mode).
  void WaitForKeyboard() override {
    const auto has_keyboard = [&] {
      return TraceShowsFocus(program_->StandardError(), "wl_keyboard");
    };
    if (compositor_.kind() == CompositorKind::kWeston && !has_keyboard()) {
      PointAt(kClientWidth / 3, -8);
      Click();
      if (!WaitUntil(has_keyboard)) throw HarnessError(name_ + ": the keyboard never entered");
      // A click on the title bar may start a move; the view is found again where it is now.
      if (!FindView()) throw HarnessError(name_ + ": the view is gone after a click on its title");
      return;
    }
    if (!WaitUntil(has_keyboard)) throw HarnessError(name_ + ": the keyboard never entered");
  }

 private:
  bool FindView() {
    std::optional<ClientArea> found;
    // Polled at once again: the start run's first frame stays up for one tick only.
    WaitUntil(
        [&] {
          if (!program_->Running()) return true;
          return (found = FindViewInOutput(x_, compositor_, kClientWidth, kClientHeight))
              .has_value();
        },
        kGenerousLimit, std::chrono::milliseconds(1));
    if (!found) return false;
    area_ = *found;
    return true;
  }

  static bool ShowsTheViewsEdge(const Capture& capture) {
    const auto is = [&](int x, int y, radial::Rgb colour) {
      return capture.At(x, y) == Rgb{colour.r, colour.g, colour.b};
    };
    return is(0, 0, kEdgeOuterTopLeft) && is(1, 1, kEdgeInnerTopLeft) &&
           is(kClientWidth - 1, 1, kEdgeOuterBottomRight) &&
           is(0, kClientHeight - 1, kEdgeOuterTopLeft);
  }

  std::optional<std::string> LastMatch(const std::regex& pattern) {
    const std::string trace = program_->StandardError();
    std::optional<std::string> last;
    for (auto it = std::sregex_iterator(trace.begin(), trace.end(), pattern);
         it != std::sregex_iterator(); ++it) {
      last = (*it)[1];
    }
    return last;
  }

  WaylandCompositor compositor_;
};

}  // namespace

Screen::LookSource Desktop::Looks(const FrameSet& frames) {
  return [this, &frames] {
    const std::optional<Capture> view = CaptureView();
    return view ? frames.Identify(*view) : FrameMatch{};
  };
}

const char* KeyName(Key key) {
  switch (key) {
    case Key::kPlus:
      return "+";
    case Key::kMinus:
      return "-";
    case Key::kAsterisk:
      return "*";
    case Key::kSlash:
      return "/";
    case Key::kKeypadPlus:
      return "keypad +";
    case Key::kKeypadMinus:
      return "keypad -";
    case Key::kKeypadAsterisk:
      return "keypad *";
    case Key::kKeypadSlash:
      return "keypad /";
    case Key::kEscape:
      return "Escape";
    case Key::kIgnored:
      return "an ignored key";
  }
  return "?";
}

std::string DesktopName(DesktopKind kind) {
  switch (kind) {
    case DesktopKind::kChromium:
      return "Chromium";
    case DesktopKind::kPlainX:
      return "NoWindowManager";
    case DesktopKind::kOpenbox:
      return "Openbox";
    case DesktopKind::kFluxbox:
      return "Fluxbox";
    case DesktopKind::kI3:
      return "I3";
    case DesktopKind::kWeston:
      return "Weston";
    case DesktopKind::kSway:
      return "Sway";
    case DesktopKind::kCage:
      return "Cage";
    case DesktopKind::kWine:
      return "Wine";
  }
  return "?";
}

Capabilities CapabilitiesOf(DesktopKind kind) {
  // The page: the program is no process of its own to signal, its canvas no window to close.
  if (kind == DesktopKind::kChromium) return {false, false, true};
  Capabilities capabilities;
  // cage has no close box, key binding or command to close a window: a kiosk's window stays
  // until its program ends.
  capabilities.can_close = kind != DesktopKind::kCage;
  // SIGTERM is no request a Windows program can answer (see WineOpenboxDesktop::Terminate).
  capabilities.can_signal = kind != DesktopKind::kWine;
  return capabilities;
}

std::unique_ptr<Desktop> MakeDesktop(DesktopKind kind, const std::string& program) {
  const std::string name = DesktopName(kind);
  switch (kind) {
    case DesktopKind::kChromium:
      return MakePageDesktop(program);
    case DesktopKind::kPlainX:
      return std::make_unique<XDesktop>(name, program, std::nullopt);
    case DesktopKind::kOpenbox:
      return std::make_unique<XDesktop>(name, program, WindowManagerKind::kOpenbox);
    case DesktopKind::kFluxbox:
      return std::make_unique<XDesktop>(name, program, WindowManagerKind::kFluxbox);
    case DesktopKind::kI3:
      return std::make_unique<XDesktop>(name, program, WindowManagerKind::kI3);
    case DesktopKind::kWeston:
      return std::make_unique<WaylandDesktop>(name, program, CompositorKind::kWeston);
    case DesktopKind::kSway:
      return std::make_unique<WaylandDesktop>(name, program, CompositorKind::kSway);
    case DesktopKind::kCage:
      return std::make_unique<WaylandDesktop>(name, program, CompositorKind::kCage);
    case DesktopKind::kWine:
      return std::make_unique<WineOpenboxDesktop>(name, program);
  }
  throw HarnessError("no such desktop");
}

}  // namespace radial::e2e
