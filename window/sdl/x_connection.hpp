// What the program needs of SDL's X connection beyond what SDL does with it: the depth of the
// window's screen, for the message where nothing SDL offers can show it, the connection to wait
// on for events, and the program's own end when the X server goes away.
#pragma once

#include <optional>

struct SDL_Window;

namespace radial {

// The depth in bits of `window`'s pixels on its X screen; nothing when the window is not on X
// or the server does not answer. One round trip: asked only when the window cannot be shown.
std::optional<int> XWindowDepth(SDL_Window& window);

// The file descriptor of the window's X connection, which becomes readable when the X server
// sends an event; nullopt where the window is not an X window.
std::optional<int> XConnectionDescriptor(SDL_Window& window);

// For its life, a lost connection to the X server (the server died or shut down) ends the
// program with its own line, RunTimeErrorLine "the connection to the X server <display> is
// lost", and status 1, as a lost Wayland compositor does; without it Xlib's handler would
// write its own words and exit. Xlib calls the handler for any display the process opened
// (SDL's, and a message box's); nothing can be reached through a dead connection, so it shows
// no message box. One at a time; made once SDL's X11 video is up and destroyed before SDL
// quits.
class XServerLossHandler {
 public:
  XServerLossHandler();
  ~XServerLossHandler();
  XServerLossHandler(const XServerLossHandler&) = delete;
  XServerLossHandler& operator=(const XServerLossHandler&) = delete;
};

}  // namespace radial
