// The Windows program end to end: radial.exe under Wine on a private Xvfb, watched and driven
// through the one X harness (tests/e2e/harness). Two small pieces:
//
//   WineDesktop desktop(WindowsBuild());            // Xvfb, openbox, one wineserver kept up
//   WindowsProgram program(desktop, frames);         // starts wine, finds the window, ...
//   program.Start();                                 // ... captures (screen()), types (Key),
//   program.Key("Escape");                           // clicks (MoveTo, Click, DoubleClick),
//   program.WaitForExit();                           // closes (Close: the close box)
//
// A Windows desktop always has a window manager, and so does this one: without one Wine also
// waits two seconds on every window it takes down. Nothing here asserts.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/harness/x_harness.hpp"

namespace radial::e2e {

// The Windows build folder: RADIAL_WINDOWS_BUILD, or the one beside the Linux build.
std::string WindowsBuild();

// An X server with a window manager, and Wine on the build's prefix (<build>/wine, made by
// scripts/windows.sh --test) with its wineserver started by the constructor and kept up until
// the destructor, so that each program starts in a fraction of a second. Throws HarnessError
// when the prefix is missing or Wine does not start.
class WineDesktop {
 public:
  explicit WineDesktop(std::string windows_build, ScreenSize size = {1280, 1024});
  ~WineDesktop();
  WineDesktop(const WineDesktop&) = delete;
  WineDesktop& operator=(const WineDesktop&) = delete;

  const std::string& windows_build() const { return windows_build_; }
  const std::string& prefix() const { return prefix_; }
  XvfbServer& server() { return server_; }
  XConnection& x() { return x_; }
  // A Windows program's environment here: the server's (XvfbServer::ClientEnvironment, with
  // message boxes off), the prefix, Wine's own messages off, no first-run installers.
  Environment ProgramEnvironment() const;
  // Runs a Windows program (a path on this machine, or a name Wine finds) to its end.
  Finished RunToEnd(const std::vector<std::string>& command,
                    std::chrono::milliseconds limit = kGenerousLimit) const;

 private:
  std::string windows_build_;
  std::string prefix_;
  XvfbServer server_;
  XConnection x_;
  std::optional<WindowManager> window_manager_;
};

// One run of a Windows program with radial's window on the desktop: the row a desktop table
// would hold for Windows.
class WindowsProgram {
 public:
  WindowsProgram(WineDesktop& desktop, const FrameSet& frames);

  // Starts `exe` under Wine with `environment` (ProgramEnvironment unless given), the pointer
  // parked in the screen's corner first (its position is input to the program).
  void Launch(const std::string& exe, std::optional<Environment> environment = std::nullopt);
  // Launches and waits for the window named by the caption and for it to have the keyboard
  // focus; whether both came. `scale`: the window is drawn at it, and the screen sees it back
  // at scale 1.
  bool Start(const std::string& exe, std::optional<Environment> environment = std::nullopt,
             int scale = 1);

  Screen& screen() { return *screen_; }
  const ClientArea& area() const { return screen_->area(); }
  bool launched() const { return process_.has_value(); }
  ChildProcess& process() { return *process_; }

  // Clicks the window's title bar and waits until the window manager has given the window the
  // focus; whether it has.
  bool WaitForFocus();
  // The same for another of the program's windows (a message box).
  bool Focus(const ClientArea& area);
  void Key(std::string_view key_name);
  void MoveTo(int client_x, int client_y);  // client pixels of the window
  void Click();
  void DoubleClick();
  void Close();  // the close box, through the window manager
  std::optional<ExitStatus> WaitForExit(std::chrono::milliseconds limit = kGenerousLimit);

 private:
  WineDesktop& desktop_;
  const FrameSet& frames_;
  Xdotool input_;
  std::optional<ChildProcess> process_;
  std::optional<Screen> screen_;
};

}  // namespace radial::e2e
