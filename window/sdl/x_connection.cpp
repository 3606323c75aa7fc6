// SDL's X display and window of a window, the window's screen depth, the connection to wait on
// and the handler of a lost X connection, through Xlib on SDL's own X connection.
#include "window/sdl/x_connection.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "window/errors.hpp"
#include "window/sdl/x_window.hpp"

namespace radial {
namespace {

XIOErrorHandler handler_before = nullptr;
bool handler_installed = false;

// Xlib ends the process itself when an I/O error handler returns, so this one never does.
[[noreturn]] int EndOnLostServer(Display* display) {
  std::string server = "the X server";
  if (const char* name = display != nullptr ? DisplayString(display) : nullptr;
      name != nullptr && *name != '\0') {
    server += ' ';
    server += name;
  }
  const std::string what = LostConnection(server, {});
  std::fprintf(stderr, "%s\n", RunTimeErrorLine(what).c_str());
  std::fflush(stderr);
  // No exit handlers or destructors: they would only reach for the dead connection again
  // (SDL's, the window's), and start-up's decoding thread may still run.
  std::_Exit(1);
}

}  // namespace

std::optional<XWindowOfSdl> XWindowOf(SDL_Window& window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(&window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11 ||
      info.info.x11.display == nullptr) {
    return std::nullopt;
  }
  return XWindowOfSdl{info.info.x11.display, info.info.x11.window};
}

std::optional<int> XWindowDepth(SDL_Window& window) {
  const std::optional<XWindowOfSdl> x = XWindowOf(window);
  if (!x) return std::nullopt;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(x->display, x->window, &attributes) == 0) return std::nullopt;
  return attributes.depth;
}

std::optional<int> XConnectionDescriptor(SDL_Window& window) {
  const std::optional<XWindowOfSdl> x = XWindowOf(window);
  if (!x) return std::nullopt;
  return ConnectionNumber(x->display);
}

XServerLossHandler::XServerLossHandler() {
  assert(!handler_installed && "one handler of a lost X server at a time");
  handler_before = XSetIOErrorHandler(EndOnLostServer);
  handler_installed = true;
}

XServerLossHandler::~XServerLossHandler() {
  XSetIOErrorHandler(handler_before);
  handler_before = nullptr;
  handler_installed = false;
}

}  // namespace radial
