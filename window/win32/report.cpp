// Failure reports: stderr, then MessageBoxW.
#include "window/win32/report.hpp"

#include <cstdio>
#include <optional>
#include <string>

#include "window/win32/text.hpp"

namespace radial {
namespace {

// Writes `line` to stderr and flushes it before the modal box, so the line is out while the box
// waits. The box is skipped when MessageBoxesSuppressed accepts kNoMessageBoxVariable's value,
// which is passed as null when the variable is unset.
void Report(const std::string& line, std::string_view title, std::string_view text, HWND owner) {
  // Without a stderr handle the C run time drops the line, and the box still says it all.
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  const std::optional<std::string> no_message_box =
      EnvironmentVariable(Widened(kNoMessageBoxVariable).c_str());
  if (MessageBoxesSuppressed(no_message_box ? no_message_box->c_str() : nullptr)) return;
  const std::wstring wide_title = Widened(title);
  const std::wstring wide_text = Widened(text);
  // MessageBoxW returns 0 only when the box could not be shown, and stderr is then the one report
  // left.
  if (MessageBoxW(owner, wide_text.c_str(), wide_title.c_str(),
                  MB_OK | MB_ICONERROR | MB_SETFOREGROUND) == 0) {
    std::fprintf(stderr, "radial: the message box cannot be shown: MessageBoxW failed (%lu)\n",
                 GetLastError());
  }
}

}  // namespace

// GetLastError is read here, so this must run straight after the failing call, before another call
// can overwrite the thread's last error.
std::string Win32Failure(const char* call) {
  return std::string(call) + " failed (error " + std::to_string(GetLastError()) + ")";
}

void ReportRunTimeError(std::string_view what, HWND owner) {
  Report(RunTimeErrorLine(what), kRunTimeErrorTitle, what, owner);
}

// The same line goes to stderr and into the box, which has no owner window.
void ReportStartupFailure(const StartupError& error) {
  const std::string line = StartupFailureLine(error);
  Report(line, kStartupFailureTitle, line, nullptr);
}

}  // namespace radial
