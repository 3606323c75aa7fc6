// What the matrix's rows on a private Xvfb share (XvfbDesktop: the server, the program as a
// child process, xdotool's real input), and the X rows themselves (XDesktop: no window manager,
// or one). The Wayland and Wine rows build on these (wayland_desktop.cpp, wine_desktop.cpp).
#pragma once

#include <signal.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness/desktop.hpp"
#include "tests/e2e/harness/process.hpp"
#include "tests/e2e/harness/window_manager.hpp"
#include "tests/e2e/harness/x_server.hpp"
#include "window/geometry.hpp"

namespace radial::e2e {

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
    input_.Key(NamesOf(key).x);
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
  WindowOnScreen area_;
  bool has_keyboard_ = false;
};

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
    std::optional<WindowOnScreen> found;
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
    const std::optional<WindowOnScreen> now = FindWindowOfProcess(x_, program_->pid());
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

}  // namespace radial::e2e
