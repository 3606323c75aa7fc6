// The SDL layer's failures: what a failed call says, and the report of a run-time error (the
// line on stderr and, where someone can see and close it, a message box).
#pragma once

#include <string>
#include <string_view>

struct SDL_Window;

namespace radial {

// "<call> failed: <SDL's error>"
std::string SdlFailure(const char* call);

// A failure's cause, with what libwayland said on the way where it said something.
std::string WithWaylandsWord(const std::string& cause);

// RunTimeErrorLine(what) on stderr and, where it can be seen (MessageBoxWanted in
// display.hpp), a modal message box over `window`, which may be nullptr. Returns when the box
// is closed.
void ReportRunTimeError(std::string_view what, SDL_Window* window);

}  // namespace radial
