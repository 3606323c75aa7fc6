// The SDL layer's report of a run-time error: the line on stderr and, where someone can see
// and close it, a message box.
#pragma once

#include <string_view>

struct SDL_Window;

namespace radial {

// RunTimeErrorLine(what) on stderr and, where it can be seen (MessageBoxWanted in
// display.hpp), a modal message box over `window`, which may be nullptr. Returns when the box
// is closed.
void ReportRunTimeError(std::string_view what, SDL_Window* window);

}  // namespace radial
