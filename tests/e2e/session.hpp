// The fixture of the Linux program's end-to-end tests: a private X server, the program started
// on it, its window found, and the harness's eyes and hands on it. Each test gets a fresh
// server. What every end-to-end fixture shares (the frames, the screen, the wait for the main
// loop, the failure log, the checks of the pace) is fixture.hpp's.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/fixture.hpp"
#include "tests/e2e/harness/desktop.hpp"
#include "tests/e2e/harness/frames.hpp"
#include "tests/e2e/harness/process.hpp"
#include "tests/e2e/harness/wayland.hpp"
#include "tests/e2e/harness/window_manager.hpp"
#include "tests/e2e/harness/x_server.hpp"
#include "window/geometry.hpp"

namespace radial::e2e {

class ProgramTest : public EndToEndTest {
 public:
  // On a screen of `size` (XvfbServer's default unless a test needs more room), `depth` bits
  // deep.
  explicit ProgramTest(ScreenSize size = {}, int depth = 24)
      : server_(size, depth), x_(server_.display_name()), map_watcher_(x_), input_(server_) {}

  std::string FailureLog() override {
    return program_ ? "the program's error output:\n" + program_->StandardError() + "\n" : "";
  }

  // Starts `program` on the server (the environment: XvfbServer::ClientEnvironment). The
  // pointer is parked in the screen's corner first: it starts in the middle of the screen,
  // where the window will show, and its position is part of the program's input.
  void Launch(const std::string& program = RADIAL_PROGRAM) {
    input_.Run({"mousemove", "--sync", "0", "0"});
    program_.emplace(std::vector<std::string>{program}, server_.ClientEnvironment());
  }

  // Starts the program and waits for its window; fails the test when none shows.
  void Start(const std::string& program = RADIAL_PROGRAM) {
    Launch(program);
    const std::optional<WindowOnScreen> area = WaitForWindow(x_, kCaption);
    ASSERT_TRUE(area.has_value()) << "no window named \"" << kCaption << "\" was mapped";
    screen_.emplace(x_, frames(), *area);
  }

  // Stops the animation ("*": the start run steps one frame and stops) and gives the frame it
  // stands on; nullopt when it does not come to rest.
  std::optional<int> StopAnimation() {
    if (!WaitForTheMainLoop()) return std::nullopt;
    input_.Key("asterisk");
    return screen_->WaitForStill(kStillSpan);
  }

  // The program's exit, waited for with the generous limit.
  std::optional<ExitStatus> Exit() { return program_->WaitForExit(); }

  XWindowId window() const { return screen_->area().window; }

  XvfbServer server_;
  XConnection x_;
  MapWatcher map_watcher_;  // sees every window mapped from before the program starts
  Xdotool input_;
  std::optional<ChildProcess> program_;
};

}  // namespace radial::e2e
