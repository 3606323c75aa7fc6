// What the program asks of the X window manager, and what it lets the window manager refuse,
// on SDL's own X connection: the frame the window manager will put around the window, asked
// before the window is mapped, and an X error handler under which a refused keyboard focus is
// harmless.
#pragma once

#include <chrono>
#include <optional>

#include "window/scale.hpp"

struct SDL_Window;

namespace radial {

// How long start-up waits for the window manager to publish the window's frame once asked.
// openbox answers well within it; fluxbox offers the request but answers only once the window
// is mapped, and the wait is lost there (then the allowance is kept free instead).
inline constexpr std::chrono::milliseconds kFrameAnswerWait{50};

// The frame the window manager will put around `window` (created, not yet mapped), in pixels:
// none where no window manager runs (nothing has redirected the root window's children);
// otherwise what the window manager publishes in the window's _NET_FRAME_EXTENTS once asked
// through _NET_REQUEST_FRAME_EXTENTS (EWMH), waiting for it at most kFrameAnswerWait. Nothing
// when the window manager does not offer that request or does not answer in time, or the
// window is not on X. Costs a few round trips to the server: asked only when the window
// could be scaled.
std::optional<FrameSize> XWindowManagerFrame(SDL_Window& window);

// Whether an X error only says that the keyboard focus was refused: X_SetInputFocus failing
// with BadMatch, which X answers when the window is not viewable yet (a reparenting window
// manager maps its frame after the window, and SDL asks for the focus as soon as the window
// itself is mapped).
bool IsRefusedFocus(int request_code, int error_code);

// For its life, X errors go through a handler that drops a refused focus and hands every
// other error to the handler it found (SDL's, which hands it to Xlib's: a message on stderr
// and exit status 1). Without it Xlib's handler would end the program because a window
// manager was slow. One at a time; made after SDL's X11 video has installed its handler and
// destroyed before SDL quits.
class RefusedFocusFilter {
 public:
  RefusedFocusFilter();
  ~RefusedFocusFilter();
  RefusedFocusFilter(const RefusedFocusFilter&) = delete;
  RefusedFocusFilter& operator=(const RefusedFocusFilter&) = delete;
};

}  // namespace radial
