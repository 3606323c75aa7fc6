// Wine on the harness's X server: the session on the prefix, a program's window, and the
// click on a title bar that gives a Windows program the keyboard.
#include "tests/e2e/harness/wine.hpp"

#include <sys/stat.h>

namespace radial::e2e {

namespace {

bool Exists(const std::string& path) {
  struct stat found {};
  return stat(path.c_str(), &found) == 0;
}

}  // namespace

WineSession::WineSession(const XvfbServer& server, std::string windows_build)
    : server_(server), windows_build_(std::move(windows_build)), prefix_(windows_build_ + "/wine") {
  if (!Exists(prefix_ + "/.radial-prefix")) {
    throw HarnessError("no Wine prefix at " + prefix_ + ": scripts/windows.sh makes it");
  }
  e2e::RunToEnd({"wineserver", "-k"}, ProgramEnvironment());
  // -p: the server stays up with no program running, until -k in the destructor.
  const Finished started = e2e::RunToEnd({"wineserver", "-p"}, ProgramEnvironment());
  if (started.status != ExitStatus{true, 0, 0}) {
    throw HarnessError("wineserver -p did not start: " + started.standard_error);
  }
  // Wine's services (the first program would otherwise start them while it starts itself).
  const Finished booted = e2e::RunToEnd({"wineboot"}, ProgramEnvironment());
  if (booted.status != ExitStatus{true, 0, 0}) {
    e2e::RunToEnd({"wineserver", "-k"}, ProgramEnvironment());
    throw HarnessError("wineboot failed: " + booted.standard_error);
  }
}

// Ends every process of the prefix: the program if it still runs, the services, the server.
WineSession::~WineSession() { e2e::RunToEnd({"wineserver", "-k"}, ProgramEnvironment()); }

Environment WineSession::ProgramEnvironment() const {
  Environment environment = server_.ClientEnvironment();
  environment.Set("WINEPREFIX", prefix_)
      .Set("WINEARCH", "win64")
      .Set("WINEDEBUG", "-all")
      // No Mono or Gecko installer, no menu entries on this machine's desktop.
      .Set("WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d");
  return environment;
}

Finished WineSession::RunToEnd(const std::vector<std::string>& command,
                               std::chrono::milliseconds limit) const {
  std::vector<std::string> argv{"wine"};
  argv.insert(argv.end(), command.begin(), command.end());
  return e2e::RunToEnd(argv, ProgramEnvironment(), limit);
}

bool FocusByTitleBar(Xdotool& input, XConnection& x, const WindowOnScreen& area) {
  input.Run(
      {"mousemove", "--sync", std::to_string(area.x + area.width / 3), std::to_string(area.y - 8)});
  input.Click();
  return WaitUntil([&] { return ActiveWindow(x) == area.window; });
}

// ---- WineDesktop ------------------------------------------------------------------------

WineDesktop::WineDesktop(std::string windows_build, ScreenSize size)
    : server_(size),
      x_(server_.display_name()),
      window_manager_(server_, x_),
      wine_(server_, std::move(windows_build)) {}

// ---- WindowsProgram ---------------------------------------------------------------------

WindowsProgram::WindowsProgram(WineDesktop& desktop)
    : desktop_(desktop), input_(desktop.server()) {}

void WindowsProgram::Launch(const std::string& exe, std::optional<Environment> environment) {
  // The desktop outlives each program, so the pointer may be parked already; xdotool's --sync
  // then waits for a move that never comes.
  const std::string location =
      RunTool({"xdotool", "getmouselocation", "--shell"}, desktop_.server().ClientEnvironment());
  if (location.rfind("X=0\nY=0\n", 0) != 0) input_.Run({"mousemove", "--sync", "0", "0"});
  process_.emplace(std::vector<std::string>{"wine", exe},
                   environment ? *environment : desktop_.ProgramEnvironment());
}

bool WindowsProgram::Start(const std::string& exe, std::optional<Environment> environment) {
  Launch(exe, std::move(environment));
  // The Windows process is the one started: Wine's loader becomes it.
  std::optional<WindowOnScreen> found;
  WaitUntil(
      [&] {
        if (!process_->Running()) return true;
        return (found = FindWindowOfProcess(desktop_.x(), process_->pid())).has_value();
      },
      kGenerousLimit, std::chrono::milliseconds(2));
  start_failure_.clear();
  if (!found) {
    const std::optional<ExitStatus>& ended = process_->exit_status();
    start_failure_ = ended
                         ? "the program ended (" + ended->Describe() + ") before its window showed"
                         : "no window of the program showed";
    return false;
  }
  area_ = *found;
  if (!Focus(area_)) {
    start_failure_ = "the program's window never took the keyboard";
    return false;
  }
  return true;
}

bool WindowsProgram::Focus(const WindowOnScreen& area) {
  return FocusByTitleBar(input_, desktop_.x(), area);
}

void WindowsProgram::Key(std::string_view key_name) { input_.Key(key_name); }

void WindowsProgram::MoveTo(int client_x, int client_y) {
  input_.MoveTo(area_.window, client_x, client_y);
}

void WindowsProgram::Click() { input_.Click(); }

void WindowsProgram::DoubleClick() { input_.DoubleClick(); }

void WindowsProgram::Close() {
  Wmctrl(desktop_.server()).Run({"-i", "-c", std::to_string(area_.window)});
}

std::optional<ExitStatus> WindowsProgram::WaitForExit(std::chrono::milliseconds limit) {
  return process_->WaitForExit(limit);
}

}  // namespace radial::e2e
