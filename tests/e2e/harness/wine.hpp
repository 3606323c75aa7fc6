// Windows programs under Wine on the harness's X server: Wine's session on the Windows build's
// prefix, a desktop of Xvfb, openbox and that session, and one Windows program's window driven
// and watched. The matrix's Wine row (desktops.cpp) runs on the same session; the Windows-only
// tests and the Windows benchmark use these directly:
//
//   WineDesktop desktop(windows_build);              // Xvfb, openbox, Wine's session
//   WindowsProgram program(desktop);
//   program.Start(windows_build + "/radial.exe");    // its window shown, with the keyboard
//   Screen screen(desktop.x(), frames, program.area());
//   program.Key("Escape");
//   program.WaitForExit();
//
// A Windows desktop always has a window manager, and so does this one: without one Wine also
// waits two seconds on every window it takes down. Nothing here asserts.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/harness/process.hpp"
#include "tests/e2e/harness/window_manager.hpp"
#include "tests/e2e/harness/x_server.hpp"

namespace radial::e2e {

// Wine's session on `server` for the Windows build in `windows_build`: its prefix
// (<windows_build>/wine, made once by scripts/windows.sh), one wineserver kept up from the
// constructor to the destructor, and Wine's services started with it, so that each program
// starts in a fraction of a second and the session leaves no process behind. A server a
// killed run left on the prefix goes first: it belonged to that run's X server. Throws
// HarnessError when the prefix is missing or Wine does not start.
class WineSession {
 public:
  WineSession(const XvfbServer& server, std::string windows_build);
  ~WineSession();
  WineSession(const WineSession&) = delete;
  WineSession& operator=(const WineSession&) = delete;

  const std::string& windows_build() const { return windows_build_; }
  const std::string& prefix() const { return prefix_; }
  // A Windows program's environment here: the server's (XvfbServer::ClientEnvironment, with
  // message boxes off), the prefix, Wine's own messages off, no first-run installers.
  Environment ProgramEnvironment() const;
  // Runs a Windows program (a path on this machine, or a name Wine finds) to its end.
  Finished RunToEnd(const std::vector<std::string>& command,
                    std::chrono::milliseconds limit = kGenerousLimit) const;

 private:
  const XvfbServer& server_;
  std::string windows_build_;
  std::string prefix_;
};

// Gives `area`'s window the keyboard as a user does under Wine: a click on its title bar (the
// window manager's, so the program sees no click), then waits until the window manager has
// made it the active window; whether it did. Wine takes the focus from a click it saw come,
// where the focus a new window is given first can reach it only after the first keys.
bool FocusByTitleBar(Xdotool& input, XConnection& x, const WindowOnScreen& area);

// An X server with openbox and Wine's session on it. Throws HarnessError as WineSession does.
class WineDesktop {
 public:
  explicit WineDesktop(std::string windows_build, ScreenSize size = {1280, 1024});

  const std::string& windows_build() const { return wine_.windows_build(); }
  const std::string& prefix() const { return wine_.prefix(); }
  XvfbServer& server() { return server_; }
  XConnection& x() { return x_; }
  Environment ProgramEnvironment() const { return wine_.ProgramEnvironment(); }
  Finished RunToEnd(const std::vector<std::string>& command,
                    std::chrono::milliseconds limit = kGenerousLimit) const {
    return wine_.RunToEnd(command, limit);
  }

 private:
  XvfbServer server_;
  XConnection x_;
  WindowManager window_manager_;
  WineSession wine_;  // ends before the window manager and the server it draws on
};

// One run of a Windows program on a WineDesktop, its window found by its process.
class WindowsProgram {
 public:
  explicit WindowsProgram(WineDesktop& desktop);

  // Starts `exe` under Wine with `environment` (ProgramEnvironment unless given), the pointer
  // parked in the screen's corner first (its position is input to the program).
  void Launch(const std::string& exe, std::optional<Environment> environment = std::nullopt);
  // Launches and waits for the program's window to be mapped and to have the keyboard;
  // whether both came. When not, start_failure() says which did not and why.
  bool Start(const std::string& exe, std::optional<Environment> environment = std::nullopt);
  const std::string& start_failure() const { return start_failure_; }

  // The window's client area (Start's).
  const WindowOnScreen& area() const { return area_; }
  bool launched() const { return process_.has_value(); }
  ChildProcess& process() { return *process_; }

  // Gives another of the program's windows (a message box) the keyboard; whether it has it.
  bool Focus(const WindowOnScreen& area);
  void Key(std::string_view key_name);
  void MoveTo(int client_x, int client_y);  // client pixels of the window
  void Click();
  void DoubleClick();
  void Close();  // the close box, through the window manager
  std::optional<ExitStatus> WaitForExit(std::chrono::milliseconds limit = kGenerousLimit);

 private:
  WineDesktop& desktop_;
  Xdotool input_;
  std::optional<ChildProcess> process_;
  WindowOnScreen area_;
  std::string start_failure_;
};

}  // namespace radial::e2e
