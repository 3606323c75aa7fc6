// The Win32 layer's reports of a failure: the same line as on Linux on stderr, where there is
// one (a program of the GUI subsystem has none unless started with it redirected, or under
// Wine from a terminal), and a message box, the one report a user of a GUI program sees.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "window/errors.hpp"

namespace radial {

// "<call> failed (error <GetLastError()>)"
std::string Win32Failure(const char* call);

// RunTimeErrorLine(what) on stderr; a modal box titled kRunTimeErrorTitle saying `what`, over
// `owner` (may be null), unless kNoMessageBoxVariable is set. Returns when the box is closed.
void ReportRunTimeError(std::string_view what, HWND owner);

// StartupFailureLine(error) on stderr, and the same line in a box titled kStartupFailureTitle.
void ReportStartupFailure(const StartupError& error);

}  // namespace radial
