// The one record of what happened to the window, which every layer fills from its platform's
// events and the forms core dispatches (forms_core.hpp): the input the view's event procedures
// come from, and what the window itself is told (asked to close, shown, resized). Also the
// mouse buttons' numbering, and the fixed queue a layer keeps events in until its pump.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "window/geometry.hpp"

namespace radial {

// The mouse buttons as the view's button state counts them (MouseMove's Button): one bit each.
// A pointer with no buttons of its own (a finger, a pen) presses as the left one.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kMiddleButton = 4;

struct WindowEvent {
  enum class Kind : std::uint8_t {
    kMove,         // the pointer moved to x, y with `buttons` held
    kPress,        // `button` went down at x, y; `clicks` quick presses in one place so far
    kRelease,      // `button` came up at x, y
    kTyped,        // `text` typed, UTF-8
    kKey,          // one KeyPress code: a UTF-16 unit typed, or a key that types no text
    kTouchDown,    // a finger came down at x, y; `clicks` quick taps in one place so far
    kTouchMove,    // the finger that is down moved to x, y
    kTouchUp,      // the finger was lifted at x, y
    kTouchCancel,  // the touch was cancelled: no move or lift of it follows
    kCaptureLost,  // no release will come for the buttons held
    kCloseAsked,   // the close box, Alt+F4, a signal, the session's end: the program ends
    kShown,        // the window (again) needs drawing whole: shown, exposed, restored
    kHidden,       // the window went out of sight: hidden, minimised
    kResized,      // the window's size changed: the layer fits the view to it again
    kLeaveNotice,  // the window system's own notice that the pointer left the window
    kOther,        // anything else a layer takes from its platform: nothing for the view
  };

  Kind kind = Kind::kOther;
  // Where, for a pointer or a finger: the client pixel from the client area's top-left corner,
  // negative left of or above it (where a held button keeps the pointer the window's), in the
  // client area as the window had it when the event came.
  int x = 0;
  int y = 0;
  ClientArea area;
  int button = 0;               // kPress, kRelease: kLeftButton, ...; 0 a button the view lacks
  std::int16_t buttons = 0;     // kMove: the buttons held, as the view's button state
  int clicks = 0;               // kPress, kTouchDown: the platform's count, 1, 2, 3, ...
  std::int16_t code = 0;        // kKey
  std::array<char, 32> text{};  // kTyped: NUL-terminated; as long as SDL's and the page's
  // When it happened: milliseconds on the platform's event clock, which wraps (so compare two
  // times by their unsigned difference).
  std::uint32_t time = 0;

  std::string_view typed() const { return {text.data()}; }
  // `utf8` as the text typed, cut to what fits.
  void SetTyped(std::string_view utf8);
};

// Events recorded as they arrive, oldest first, until the pump takes them: a fixed ring, so
// recording allocates nothing. A full ring drops what comes next, as a window system's full
// event queue does; no pause is long enough for a person's input to fill it.
class WindowEventQueue {
 public:
  static constexpr int kCapacity = 512;
  void Push(const WindowEvent& event);
  bool Pop(WindowEvent& event);

 private:
  std::array<WindowEvent, kCapacity> ring_{};
  int first_ = 0;
  int count_ = 0;
};

}  // namespace radial
