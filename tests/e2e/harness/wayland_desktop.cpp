// The Wayland rows of the matrix: the program in a Wayland compositor nested in a private Xvfb,
// watched through its trace (WAYLAND_DEBUG=client) and found in the compositor's output.
#include <algorithm>
#include <regex>

#include "tests/e2e/harness/desktop_kinds.hpp"
#include "tests/e2e/harness/wayland.hpp"
#include "tests/e2e/harness/x_desktop.hpp"

namespace radial::e2e {
namespace {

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
    const std::optional<WindowOnScreen> found =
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
    ScreenSize size{kClientWidth, kClientHeight};
    const int row = area_.inside_y + kClientHeight / 2;
    while (area_.inside_x + size.width < shown->width &&
           shown->At(area_.inside_x + size.width, row) == kButtonFace) {
      ++size.width;
    }
    while (area_.inside_y + size.height < shown->height &&
           shown->At(area_.inside_x, area_.inside_y + size.height) == kEdgeOuterTopLeft) {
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
    std::optional<WindowOnScreen> found;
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
    const auto is = [&](int x, int y, Rgb colour) { return capture.At(x, y) == colour; };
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

std::unique_ptr<Desktop> MakeDesktopOfKind(std::string name, const std::string& program,
                                           InCompositor kind) {
  return std::make_unique<WaylandDesktop>(std::move(name), program, kind.compositor);
}

}  // namespace radial::e2e
