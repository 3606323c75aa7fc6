// The failure reports: start-up errors, run-time errors and the message box.
#include "window/errors.hpp"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "window/display.hpp"

namespace radial {
namespace {

std::string Joined(std::string_view what_failed, std::string_view why,
                   std::string_view failed_call) {
  std::string text(what_failed);
  text += ": ";
  if (!why.empty()) {
    text += why;
  } else if (!failed_call.empty()) {
    text += failed_call;
    text += " failed without giving a reason";
  } else {
    text += "no reason was given";
  }
  return text;
}

}  // namespace

StartupError::StartupError(std::string_view what_failed, std::string_view why,
                           std::string_view failed_call)
    : std::runtime_error(Joined(what_failed, why, failed_call)) {}

RunTimeError::RunTimeError(std::string_view what) : std::runtime_error(std::string(what)) {}

void ReportRunTimeError(std::string_view what, SDL_Window* window) {
  const std::string text(what);
  std::fprintf(stderr, "radial: run-time error: %s\n", text.c_str());
  std::fflush(stderr);

  const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
  if (!MessageBoxWanted(driver, std::getenv(kNoMessageBoxVariable))) return;
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "radial: run-time error", text.c_str(),
                               window) < 0) {
    // The report on stderr stands; say why the box is missing rather than fail silently.
    std::fprintf(stderr, "radial: the message box cannot be shown: %s\n", SDL_GetError());
  }
}

}  // namespace radial
