// The messages the view's events come from, read into plain records.
#include "window/win32/window_event.hpp"

#include <windowsx.h>

namespace radial {
namespace {

WindowEvent Pointer(WindowEvent::Kind kind, WPARAM wparam, LPARAM lparam, int clicks = 0,
                    int button = 0) {
  WindowEvent event;
  event.kind = kind;
  event.button = button;
  // Signed: with the pointer captured, positions left of or above the client are negative.
  event.x = GET_X_LPARAM(lparam);
  event.y = GET_Y_LPARAM(lparam);
  event.clicks = clicks;
  // The forms run time's button and shift states. Alt is not in the message: its state as of
  // this message is the thread's key state now.
  const auto flags = static_cast<unsigned>(wparam);
  if (flags & MK_LBUTTON) event.buttons |= 1;
  if (flags & MK_RBUTTON) event.buttons |= 2;
  if (flags & MK_MBUTTON) event.buttons |= 4;
  if (flags & MK_SHIFT) event.shift |= 1;
  if (flags & MK_CONTROL) event.shift |= 2;
  if (GetKeyState(VK_MENU) < 0) event.shift |= 4;
  return event;
}

}  // namespace

std::optional<WindowEvent> RecordMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CHAR: {
      // A UTF-16 unit: a character beyond the Basic Multilingual Plane comes as two messages,
      // its surrogates, as KeyPress wants it. Escape, Enter, Backspace and Tab come as their
      // control characters. Bits 0 to 15 count the repeats the system folded into one.
      WindowEvent event;
      event.kind = WindowEvent::Kind::kCharacter;
      event.code = static_cast<std::int16_t>(static_cast<std::uint16_t>(wparam));
      event.repeats = static_cast<int>(lparam & 0xFFFF);
      if (event.repeats < 1) event.repeats = 1;
      return event;
    }
    case WM_MOUSEMOVE:
      return Pointer(WindowEvent::Kind::kMove, wparam, lparam);
    // Every button's presses and releases: any of them takes the pointer for the view or
    // away from it (window/input.hpp); the left one's also make the clicks. The class has
    // CS_DBLCLKS, so a ...DBLCLK comes in place of a quick second press.
    case WM_LBUTTONDOWN:
      return Pointer(WindowEvent::Kind::kPress, wparam, lparam, 1, 1);
    case WM_LBUTTONDBLCLK:
      return Pointer(WindowEvent::Kind::kPress, wparam, lparam, 2, 1);
    case WM_LBUTTONUP:
      return Pointer(WindowEvent::Kind::kRelease, wparam, lparam, 0, 1);
    case WM_RBUTTONDOWN:
      return Pointer(WindowEvent::Kind::kPress, wparam, lparam, 1, 2);
    case WM_RBUTTONDBLCLK:
      return Pointer(WindowEvent::Kind::kPress, wparam, lparam, 2, 2);
    case WM_RBUTTONUP:
      return Pointer(WindowEvent::Kind::kRelease, wparam, lparam, 0, 2);
    case WM_MBUTTONDOWN:
      return Pointer(WindowEvent::Kind::kPress, wparam, lparam, 1, 4);
    case WM_MBUTTONDBLCLK:
      return Pointer(WindowEvent::Kind::kPress, wparam, lparam, 2, 4);
    case WM_MBUTTONUP:
      return Pointer(WindowEvent::Kind::kRelease, wparam, lparam, 0, 4);
    case WM_CAPTURECHANGED: {
      WindowEvent event;
      event.kind = WindowEvent::Kind::kCaptureLost;
      return event;
    }
    case WM_CLOSE:  // the close box, Alt+F4 (through SC_CLOSE), or sent by anyone
      return WindowEvent{};
    // Asked whether the session may end, the program goes on until it does: another program
    // may still call the ending off (WM_ENDSESSION with FALSE). Only a forced end, which
    // nothing calls off and whose WM_ENDSESSION may never come, ends it on the question.
    case WM_QUERYENDSESSION:
      if ((static_cast<unsigned long>(lparam) & ENDSESSION_CRITICAL) == 0) return std::nullopt;
      return WindowEvent{};
    case WM_ENDSESSION:
      if (wparam == FALSE) return std::nullopt;  // the ending was called off
      return WindowEvent{};
    default:
      return std::nullopt;
  }
}

}  // namespace radial
