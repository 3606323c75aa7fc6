// What the window procedure records of each message the view's events come from: one plain
// struct a message, kept until DoEvents runs the event procedures. Recording (RecordMessage)
// only reads the message's parameters, so it is tested from a table without a window.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

namespace radial {

struct WindowEvent {
  enum class Kind {
    kCharacter,    // a character typed: code (a UTF-16 unit), repeats times
    kMove,         // the pointer moved: x, y in client pixels (beyond the client with capture)
    kPress,        // `button` went down at x, y; clicks 2 for the second of a double
    kRelease,      // `button` came up at x, y
    kCaptureLost,  // the pointer capture went elsewhere: no release will come
    kQuit,         // the close box, Alt+F4, WM_CLOSE, the session's end
  };
  Kind kind = Kind::kQuit;
  std::int16_t code = 0;
  int repeats = 1;
  int x = 0;
  int y = 0;
  int clicks = 0;
  int button = 0;            // of a press or release: left 1, right 2, middle 4
  std::int16_t buttons = 0;  // of a pointer event: left 1, right 2, middle 4
  std::int16_t shift = 0;    // of a pointer event: Shift 1, Ctrl 2, Alt 4
};

// The event `message` brings, or nothing for a message no event procedure hears of.
std::optional<WindowEvent> RecordMessage(UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace radial
