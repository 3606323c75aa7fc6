// What SDL passes on of the X server's own events: which of them is the notice that the
// pointer left the window, for the rule on made-up moves (window/input.hpp).
#pragma once

union SDL_Event;

namespace radial {

// Has SDL queue each X event it takes in as an SDL_SYSWMEVENT, just ahead of what it makes of
// that event. Other drivers queue no X events, so this costs them nothing.
void QueueTheWindowSystemsEvents();

// Whether `event` is SDL's copy of an X LeaveNotify: the pointer left the window, or a window
// mapped over the pointer covers it.
bool IsXLeaveNotice(const SDL_Event& event);

}  // namespace radial
