// What the window procedure records of each message the view's events come from: the one event
// record (window/window_event.hpp), read from the message's parameters alone, so it is tested
// from a table without a window. The window procedure adds the client area and the time.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "window/window_event.hpp"

namespace radial {

// The event `message` brings, or nothing for a message no event procedure hears of.
std::optional<WindowEvent> RecordMessage(UINT message, WPARAM wparam, LPARAM lparam);

// How many times over the system sent the event of `message` in it: WM_CHAR folds a key's
// repeats into one message; every other message is one event.
int RepeatsOf(UINT message, LPARAM lparam);

// The buttons a pointer message's wparam says are down, after the message.
std::int16_t ButtonsHeld(WPARAM wparam);

}  // namespace radial
