// X events as SDL_SYSWMEVENTs, with Xlib's event types.
#include "tests/window/x_notices.hpp"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <array>
#include <cstddef>

namespace radial {

SDL_Event XEventCopy(XNotice notice) {
  static std::array<SDL_SysWMmsg, 4> messages = [] {
    // GenericEvent is how XInput 2 brings the pointer's moves under SDL 2.26.
    constexpr int kTypes[] = {LeaveNotify, EnterNotify, MotionNotify, GenericEvent};
    std::array<SDL_SysWMmsg, 4> made{};
    for (std::size_t i = 0; i < made.size(); ++i) {
      SDL_VERSION(&made[i].version);
      made[i].subsystem = SDL_SYSWM_X11;
      made[i].msg.x11.event.type = kTypes[i];
    }
    return made;
  }();
  SDL_Event event{};
  event.type = SDL_SYSWMEVENT;
  event.syswm.msg = &messages[static_cast<std::size_t>(notice)];
  return event;
}

}  // namespace radial
