// The messages the view's events come from, read into the one event record.
#include "window/win32/messages.hpp"

#include <windowsx.h>

namespace radial {
namespace {

using Kind = WindowEvent::Kind;

WindowEvent Of(Kind kind) {
  WindowEvent event;
  event.kind = kind;
  return event;
}

WindowEvent Pointer(Kind kind, WPARAM wparam, LPARAM lparam, int clicks = 0, int button = 0) {
  WindowEvent event = Of(kind);
  event.button = button;
  // Signed: with the pointer captured, positions left of or above the client are negative.
  event.x = GET_X_LPARAM(lparam);
  event.y = GET_Y_LPARAM(lparam);
  event.clicks = clicks;
  event.buttons = ButtonsHeld(wparam);
  return event;
}

}  // namespace

std::int16_t ButtonsHeld(WPARAM wparam) {
  const auto flags = static_cast<unsigned>(wparam);
  return static_cast<std::int16_t>(((flags & MK_LBUTTON) ? kLeftButton : 0) |
                                   ((flags & MK_RBUTTON) ? kRightButton : 0) |
                                   ((flags & MK_MBUTTON) ? kMiddleButton : 0));
}

std::optional<WindowEvent> RecordMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CHAR: {
      // A UTF-16 unit: a character beyond the Basic Multilingual Plane comes as two messages,
      // its surrogates, as KeyPress wants it. Escape, Enter, Backspace and Tab come as their
      // control characters.
      WindowEvent event = Of(Kind::kKey);
      event.code = static_cast<std::int16_t>(static_cast<std::uint16_t>(wparam));
      return event;
    }
    case WM_MOUSEMOVE:
      return Pointer(Kind::kMove, wparam, lparam);
    // Every button's presses and releases: any of them takes the pointer for the view or
    // away from it (window/input.hpp); the left one's also make the clicks. The class has
    // CS_DBLCLKS, so a ...DBLCLK comes in place of a quick second press.
    case WM_LBUTTONDOWN:
      return Pointer(Kind::kPress, wparam, lparam, 1, kLeftButton);
    case WM_LBUTTONDBLCLK:
      return Pointer(Kind::kPress, wparam, lparam, 2, kLeftButton);
    case WM_LBUTTONUP:
      return Pointer(Kind::kRelease, wparam, lparam, 0, kLeftButton);
    case WM_RBUTTONDOWN:
      return Pointer(Kind::kPress, wparam, lparam, 1, kRightButton);
    case WM_RBUTTONDBLCLK:
      return Pointer(Kind::kPress, wparam, lparam, 2, kRightButton);
    case WM_RBUTTONUP:
      return Pointer(Kind::kRelease, wparam, lparam, 0, kRightButton);
    case WM_MBUTTONDOWN:
      return Pointer(Kind::kPress, wparam, lparam, 1, kMiddleButton);
    case WM_MBUTTONDBLCLK:
      return Pointer(Kind::kPress, wparam, lparam, 2, kMiddleButton);
    case WM_MBUTTONUP:
      return Pointer(Kind::kRelease, wparam, lparam, 0, kMiddleButton);
    case WM_CAPTURECHANGED:
      return Of(Kind::kCaptureLost);
    case WM_CLOSE:  // the close box, Alt+F4 (through SC_CLOSE), or sent by anyone
      return Of(Kind::kCloseAsked);
    // Asked whether the session may end, the program goes on until it does: another program
    // may still call the ending off (WM_ENDSESSION with FALSE). Only a forced end, which
    // nothing calls off and whose WM_ENDSESSION may never come, ends it on the question.
    case WM_QUERYENDSESSION:
      if ((static_cast<unsigned long>(lparam) & ENDSESSION_CRITICAL) == 0) return std::nullopt;
      return Of(Kind::kCloseAsked);
    case WM_ENDSESSION:
      if (wparam == FALSE) return std::nullopt;  // the ending was called off
      return Of(Kind::kCloseAsked);
    default:
      return std::nullopt;
  }
}

int RepeatsOf(UINT message, LPARAM lparam) {
  if (message != WM_CHAR) return 1;
  // Bits 0 to 15 count the repeats the system folded into one.
  const int repeats = static_cast<int>(lparam & 0xFFFF);
  return repeats < 1 ? 1 : repeats;
}

}  // namespace radial
