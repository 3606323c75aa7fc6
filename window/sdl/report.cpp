// The SDL layer's failure texts, and the run-time error report: stderr, then SDL's message
// box.
#include "window/sdl/report.hpp"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "window/errors.hpp"
#include "window/sdl/display.hpp"
#include "window/sdl/wayland_presenter.hpp"

namespace radial {

std::string SdlFailure(const char* call) {
  return std::string(call) + " failed: " + SDL_GetError();
}

std::string WithWaylandsWord(const std::string& cause) {
  const std::string message = LastWaylandMessage();
  return message.empty() ? cause : cause + " (libwayland: " + message + ")";
}

void ReportRunTimeError(std::string_view what, SDL_Window* window) {
  std::fprintf(stderr, "%s\n", RunTimeErrorLine(what).c_str());
  std::fflush(stderr);

  const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
  if (!MessageBoxWanted(driver, std::getenv(kNoMessageBoxVariable))) return;
  const std::string text(what);
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kRunTimeErrorTitle, text.c_str(), window) <
      0) {
    // The report on stderr stands; say why the box is missing rather than fail silently.
    std::fprintf(stderr, "radial: the message box cannot be shown: %s\n", SDL_GetError());
  }
}

}  // namespace radial
