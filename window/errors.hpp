// How radial fails: the two exceptions that unwind to main, and the one function that reports
// a run-time error. Every message starts with "radial: ".
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

struct SDL_Window;

namespace radial {

// Start-up could not finish (no display, a frame that does not decode, SDL refusing a
// window). what() is "<what failed>: <why>"; main prints it after "radial: " and exits 1.
// No window has been shown. A library can fail without saying why (SDL_GetError() empty):
// then the reason names `failed_call`, the call that failed, so that something always
// follows the colon.
class StartupError : public std::runtime_error {
 public:
  StartupError(std::string_view what_failed, std::string_view why,
               std::string_view failed_call = {});
};

// A run-time error that has already been reported (ReportRunTimeError): main only exits 1.
class RunTimeError : public std::runtime_error {
 public:
  explicit RunTimeError(std::string_view what);
};

// The one report of a run-time error: "radial: run-time error: <what>" on stderr and, where
// it can be seen (MessageBoxWanted in display.hpp), a modal message box over `window`, which
// may be nullptr. Returns when the box is closed.
void ReportRunTimeError(std::string_view what, SDL_Window* window);

}  // namespace radial
