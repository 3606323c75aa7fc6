// SDL's copies of X events (SDL_SYSWMEVENT), made by hand as SDL's X11 driver queues them, each
// just ahead of what SDL makes of it. Made in a file of their own: Xlib's macros (None, Bool)
// break gtest's headers.
#pragma once

#include <SDL.h>

namespace radial {

enum class XNotice { kLeaveNotify, kEnterNotify, kMotionNotify, kGenericEvent };

// The event to push; SDL copies the X event it points to when it is pushed.
SDL_Event XEventCopy(XNotice notice);

}  // namespace radial
