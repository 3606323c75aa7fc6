// The system's messages into the window's events (window/window_event.hpp): what the window
// procedure records of each message, read from its parameters alone; the window procedure,
// which records, keeps the pointer's capture and paints, and runs no event procedure; and the
// PeekMessage pump, after which the forms core dispatches the records, so that End's exception
// never unwinds through the system's frames.
#include "window/win32/events.hpp"

#include <windowsx.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "window/win32/report.hpp"
#include "window/win32/system_menu.hpp"
#include "window/win32/win32_forms.hpp"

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

// What each button message is: a press (a ...DBLCLK is the quick second press, as the class
// has CS_DBLCLKS) or a release, and of which button. The record and the pointer's capture
// both read it here.
struct ButtonMessage {
  UINT message;
  Kind kind;
  int clicks;
  int button;
};

constexpr ButtonMessage kButtonMessages[] = {
    {WM_LBUTTONDOWN, Kind::kPress, 1, kLeftButton},
    {WM_LBUTTONDBLCLK, Kind::kPress, 2, kLeftButton},
    {WM_LBUTTONUP, Kind::kRelease, 0, kLeftButton},
    {WM_RBUTTONDOWN, Kind::kPress, 1, kRightButton},
    {WM_RBUTTONDBLCLK, Kind::kPress, 2, kRightButton},
    {WM_RBUTTONUP, Kind::kRelease, 0, kRightButton},
    {WM_MBUTTONDOWN, Kind::kPress, 1, kMiddleButton},
    {WM_MBUTTONDBLCLK, Kind::kPress, 2, kMiddleButton},
    {WM_MBUTTONUP, Kind::kRelease, 0, kMiddleButton},
};

// The row of `message`, or nullptr for a message that is no button's.
const ButtonMessage* ButtonMessageOf(UINT message) {
  for (const ButtonMessage& row : kButtonMessages) {
    if (row.message == message) return &row;
  }
  return nullptr;
}

}  // namespace

std::int16_t ButtonsHeld(WPARAM wparam) {
  const auto flags = static_cast<unsigned>(wparam);
  return static_cast<std::int16_t>(((flags & MK_LBUTTON) ? kLeftButton : 0) |
                                   ((flags & MK_RBUTTON) ? kRightButton : 0) |
                                   ((flags & MK_MBUTTON) ? kMiddleButton : 0));
}

std::optional<WindowEvent> RecordMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  // Every button's presses and releases: any of them takes the pointer for the view or away
  // from it (window/input.hpp); the left one's also make the clicks.
  if (const ButtonMessage* row = ButtonMessageOf(message)) {
    return Pointer(row->kind, wparam, lparam, row->clicks, row->button);
  }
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

// ---- The window procedure: records and paints ---------------------------------------------

LRESULT CALLBACK Win32Forms::WindowProcedure(HWND window, UINT message, WPARAM wparam,
                                             LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* forms = reinterpret_cast<Win32Forms*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (forms == nullptr || forms->window_.get() != window) {
    return DefWindowProcW(window, message, wparam, lparam);  // during CreateWindowExW
  }
  return forms->Receive(message, wparam, lparam);
}

// Nothing here runs an event procedure or throws: what the view's events need is recorded,
// and the rest is the system's business or painting.
LRESULT Win32Forms::Receive(UINT message, WPARAM wparam, LPARAM lparam) {
  std::optional<WindowEvent> event = RecordMessage(message, wparam, lparam);
  if (event) {
    event->area = ClientAreaNow();
    event->time = static_cast<std::uint32_t>(GetMessageTime());
    for (int repeat = RepeatsOf(message, lparam); repeat > 0; --repeat) Record(*event);
  }
  if (const ButtonMessage* row = ButtonMessageOf(message)) {
    // The first press of any button keeps the pointer's moves for the window until the last
    // button is released, also outside it. Whether they are the view's is PointerCapture's to
    // say (window/input.hpp).
    const bool captured = GetCapture() == window_.get();
    if (row->kind == Kind::kPress) {
      if (!captured && ButtonsHeld(wparam) == row->button) SetCapture(window_.get());
    } else if (captured && ButtonsHeld(wparam) == 0) {
      ReleaseCapture();
    }
    return 0;
  }
  switch (message) {
    case WM_CLOSE:  // not DestroyWindow: the program ends through DoEvents, End and main
    case WM_ENDSESSION:
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers every pixel
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window_.get(), &paint);
      if (dc != nullptr && !PaintWhole(dc) && paint_failure_.empty()) {
        paint_failure_ = Win32Failure(scale_ == 1 ? "SetDIBitsToDevice" : "StretchDIBits");
      }
      EndPaint(window_.get(), &paint);
      return 0;
    }
    case WM_SYSCOLORCHANGE:  // DrawEdge's colours are the system's
      DrawFormSurface();
      InvalidateRect(window_.get(), nullptr, FALSE);
      return 0;
    case WM_SYSCOMMAND:
      // A lone Alt or F10 asks for the menu without naming one: the system would enter its
      // menu loop, which holds the thread, and the animation with it, until the next key or
      // click. Alt+Space names the system menu and opens it.
      if ((wparam & 0xFFF0) == SC_KEYMENU && lparam == 0) return 0;
      if (const std::optional<StereoView> view = ViewOfCommand(wparam)) {
        asked_view_ = view;
        return 0;
      }
      return DefWindowProcW(window_.get(), message, wparam, lparam);
    case WM_GETDPISCALEDSIZE:  // the window's size at another density, before it moves there
      *reinterpret_cast<SIZE*>(lparam) = SizeAt(static_cast<UINT>(wparam));
      return TRUE;
    case WM_DISPLAYCHANGE:
      ReadRefreshInterval();
      return DefWindowProcW(window_.get(), message, wparam, lparam);
    case WM_MOVE:
      if (MonitorFromWindow(window_.get(), MONITOR_DEFAULTTONEAREST) != monitor_) {
        ReadRefreshInterval();
      }
      return DefWindowProcW(window_.get(), message, wparam, lparam);
    case WM_DPICHANGED:
      Fit(HIWORD(wparam), reinterpret_cast<const RECT*>(lparam));
      return 0;
    default:
      return DefWindowProcW(window_.get(), message, wparam, lparam);
  }
}

// ---- The pump -------------------------------------------------------------------------------

void Win32Forms::DoEvents() {
  // The picture set since the last pump goes out first: Wine hands a window's drawing to the
  // X server when the pump finds the queue empty, so drawn before the pump it shows now.
  Present();
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {  // someone asked the thread itself to quit
      WindowEvent quit;
      quit.kind = WindowEvent::Kind::kCloseAsked;
      Record(quit);
    } else {
      TranslateMessage(&message);  // key presses to WM_CHAR, Escape included
      DispatchMessageW(&message);
    }
    DispatchRecorded();
  }
  // Sent messages (WM_CLOSE from another program, the session's end) are received inside the
  // last PeekMessage, after the last posted one.
  DispatchRecorded();
  if (!paint_failure_.empty()) RaiseRunTimeError(paint_failure_);
  if (asked_view_) SwitchView(*std::exchange(asked_view_, std::nullopt));
  Present();
}

}  // namespace radial
