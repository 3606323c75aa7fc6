// Wine on the harness's X server: the prefix, the wineserver kept up, and a program's window.
#include "tests/e2e/windows/wine_desktop.hpp"

#include <sys/stat.h>

#include <cstdlib>

#include "window/geometry.hpp"

namespace radial::e2e {

std::string WindowsBuild() {
  const char* build = std::getenv("RADIAL_WINDOWS_BUILD");
  return build != nullptr && *build != '\0' ? build : RADIAL_DEFAULT_WINDOWS_BUILD;
}

WineDesktop::WineDesktop(std::string windows_build, ScreenSize size)
    : windows_build_(std::move(windows_build)),
      prefix_(windows_build_ + "/wine"),
      server_(size),
      x_(server_.display_name()) {
  struct stat made {};
  if (stat((prefix_ + "/.radial-prefix").c_str(), &made) != 0) {
    throw HarnessError("no Wine prefix at " + prefix_ + ": scripts/windows.sh --test makes it");
  }
  window_manager_.emplace(server_, x_);
  // A server a killed run left behind would still belong to that run's X server.
  e2e::RunToEnd({"wineserver", "-k"}, ProgramEnvironment());
  // -p: the server stays up with no program running, until -k in the destructor.
  const Finished started = e2e::RunToEnd({"wineserver", "-p"}, ProgramEnvironment());
  if (!started.status || !(*started.status == ExitStatus{true, 0, 0})) {
    throw HarnessError("wineserver -p did not start: " + started.standard_error);
  }
}

WineDesktop::~WineDesktop() { e2e::RunToEnd({"wineserver", "-k"}, ProgramEnvironment()); }

Environment WineDesktop::ProgramEnvironment() const {
  Environment environment = server_.ClientEnvironment();
  environment.Set("WINEPREFIX", prefix_)
      .Set("WINEARCH", "win64")
      .Set("WINEDEBUG", "-all")
      // No Mono or Gecko installer, no menu entries on this machine's desktop.
      .Set("WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d");
  return environment;
}

Finished WineDesktop::RunToEnd(const std::vector<std::string>& command,
                               std::chrono::milliseconds limit) const {
  std::vector<std::string> argv{"wine"};
  argv.insert(argv.end(), command.begin(), command.end());
  return e2e::RunToEnd(argv, ProgramEnvironment(), limit);
}

// ---- WindowsProgram ---------------------------------------------------------------------

WindowsProgram::WindowsProgram(WineDesktop& desktop, const FrameSet& frames)
    : desktop_(desktop), frames_(frames), input_(desktop.server()) {}

void WindowsProgram::Launch(const std::string& exe, std::optional<Environment> environment) {
  // The desktop outlives each program, so the pointer may be parked already; xdotool's --sync
  // then waits for a move that never comes.
  const std::string location =
      RunTool({"xdotool", "getmouselocation", "--shell"}, desktop_.server().ClientEnvironment());
  if (location.rfind("X=0\nY=0\n", 0) != 0) input_.Run({"mousemove", "--sync", "0", "0"});
  process_.emplace(std::vector<std::string>{"wine", exe},
                   environment ? *environment : desktop_.ProgramEnvironment());
}

bool WindowsProgram::Start(const std::string& exe, std::optional<Environment> environment,
                           int scale) {
  Launch(exe, std::move(environment));
  const std::optional<ClientArea> area = WaitForWindow(desktop_.x(), kCaption);
  if (!area) return false;
  screen_.emplace(desktop_.x(), frames_, *area, scale);
  return WaitForFocus();
}

bool WindowsProgram::WaitForFocus() { return Focus(screen_->area()); }

bool WindowsProgram::Focus(const ClientArea& area) {
  // A click on the title bar, as a user gives a window the keyboard: Wine takes the focus
  // from a click it saw come, where the focus a new window is given first can reach it only
  // after the first keys. The title bar is the window manager's: the program sees no click.
  input_.Run(
      {"mousemove", "--sync", std::to_string(area.x + area.width / 3), std::to_string(area.y - 8)});
  input_.Click();
  return WaitUntil([&] { return ActiveWindow(desktop_.x()) == area.window; });
}

void WindowsProgram::Key(std::string_view key_name) { input_.Key(key_name); }

void WindowsProgram::MoveTo(int client_x, int client_y) {
  input_.MoveTo(screen_->area().window, client_x, client_y);
}

void WindowsProgram::Click() { input_.Click(); }

void WindowsProgram::DoubleClick() { input_.DoubleClick(); }

void WindowsProgram::Close() { Wmctrl(desktop_.server()).Close(kCaption); }

std::optional<ExitStatus> WindowsProgram::WaitForExit(std::chrono::milliseconds limit) {
  return process_->WaitForExit(limit);
}

}  // namespace radial::e2e
