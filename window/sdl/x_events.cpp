// The X server's events as SDL queues them (SDL_SYSWMEVENT), read through Xlib's event types.
#include "window/sdl/x_events.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace radial {

void QueueTheWindowSystemsEvents() { SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE); }

bool IsXLeaveNotice(const SDL_Event& event) {
  return event.type == SDL_SYSWMEVENT && event.syswm.msg != nullptr &&
         event.syswm.msg->subsystem == SDL_SYSWM_X11 &&
         event.syswm.msg->msg.x11.event.type == LeaveNotify;
}

}  // namespace radial
