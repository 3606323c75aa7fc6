// The one road from every window layer's input to the frame view's event procedures. A layer
// turns each event of its platform into one call here, in arrival order, with pointer positions
// in client pixels; the pipeline applies the shared input rules (input.hpp, geometry.hpp) in one
// order and calls Picture1_MouseMove (in view units), Picture1_Click, Picture1_DblClick and
// Picture1_KeyPress. No layer applies or orders a rule itself. A rule only one platform needs
// (the moves SDL makes up on X) is applied here too, on an input that only that layer feeds.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "player/forms.hpp"
#include "window/geometry.hpp"
#include "window/input.hpp"

namespace radial {

// How far a finger may travel, in view pixels, and still make a tap (InputPipeline).
inline constexpr int kTouchSlop = 8;

// Where a pointer input happened: a point in client pixels, in the client area as the window
// has it now. While a button holds the pointer it may lie beyond the client area, negative
// left of or above it.
struct PointerAt {
  int x = 0;
  int y = 0;
  ClientArea area;
};

// The pointer need not be a mouse: a position and its buttons are all the pipeline knows of
// it. Buttons count as in the view's button state (left 1, right 2, middle 4); a pointer with
// none of its own (a finger, a pen) presses as the button its layer gives it, and only the left
// one makes clicks. A press says where the pointer is also when no move came before it.
//
// The rules, in the order they are applied:
// - A move:
//   1. a move the platform made up (MadeUpMoves) is none;
//   2. a move to where the pointer already was is none (below);
//   3. a move that is not the view's (PointerCapture: over the view, or where the held buttons
//      were first pressed) is none;
//   4. the rest reach Picture1_MouseMove with the buttons held, the shift state and the
//      position in view units (ToViewUnits, at the area's scale).
// - A press: whether it is the view's (PointerCapture), then, for the left button, the click
//   pairing (ClickPairing): the second press of a double-click is a DblClick. A press between
//   two taps keeps them from pairing.
// - A release: the capture, then, for the left button, a Click when it ends a single press
//   and the pointer is still over the view.
//
// Where the pointer already was: the position of the last pointer input the pipeline took, in
// client pixels: a move (made up or not, the view's or not), a press or a release. Before the
// first there is none, so the very first move is always a move. So a move a window system
// sends when nothing moved (Windows sends one when the capture is released, when the window
// is activated or a window over it closes, after SetWindowPos) reaches no one; a move to the
// place of a press or release is none (where a finger comes down without hovering first, its
// press says where it is); and a move in place that only brings other buttons is none. Positions
// compare in client pixels, not view units: at a scale above 1 a move within one view pixel is
// still a move, as the platform reported it; and a window moved under a pointer that stands
// still puts the pointer elsewhere over the view, which is a move. A made-up move counts for
// where the pointer was, as SDL counts it when it drops moves to its last position itself. A
// pointer that leaves the window and comes back to the very pixel of its last input made no
// move the view can see.
//
// A finger on a touch screen is the pointer too, with the left button down while it touches,
// fed through the Touch calls. It has no hover: a finger that is not down is nowhere, so it
// makes no move between touches, and a touch that does not travel makes none at all. A finger
// never lies perfectly still: until it has travelled more than kTouchSlop view pixels from
// where it came down, its moves are none. A touch lifted by then is a tap: a press and a
// release in one place and no move, so it sets no pace; a tap that enters manual mode steps
// nothing and leaves the pace as it was. Taps pair up as TapPairing says, on their lifts: a tap
// is a Click, the second of two quick taps a DblClick. Beyond the slop the touch is a drag:
// from that move on every move is a move with the left button held, as a mouse's drag is (in
// manual mode it turns the engine a frame a move; in normal mode it sets the pace where the
// finger is); it is no tap, whatever came before it, and lifting the finger after it is no
// click, so the mode stays as it was. A cancelled touch (the browser took the gesture) is
// neither.
class InputPipeline {
 public:
  // Connects the event procedures the pipeline calls; before the first input.
  void Attach(FormEvents& events) { events_ = &events; }

  // The pointer moved to `at` with `buttons` held; `shift` is the shift state (Shift 1,
  // Ctrl 2, Alt 4). Both reach MouseMove as they are.
  void Move(const PointerAt& at, std::int16_t buttons, std::int16_t shift);
  // `button` went down at `at`. `clicks` is the platform's count of quick presses in one
  // place (1, 2, 3, ...). A button the view does not know (0): only its position counts.
  void Press(const PointerAt& at, int button, int clicks);
  // `button` came up at `at`.
  void Release(const PointerAt& at, int button);
  // No release will come for the buttons held: the capture was taken away (Windows), a touch
  // was cancelled.
  void CaptureLost();

  // Text typed, in UTF-8: a KeyPress per UTF-16 unit (TypedText).
  void Typed(std::string_view utf8);
  // One KeyPress code as the platform gives it: a UTF-16 unit typed (Windows gives its
  // characters so), or the code of a key that types no text (kEscapeCode, kEnterCode, ...).
  void Key(std::int16_t code);

  // A finger came down at `at`, at `time` on the platform's clock (what pairs quick taps).
  void TouchDown(const PointerAt& at, std::chrono::milliseconds time);
  // The finger that is down moved to `at`.
  void TouchMove(const PointerAt& at);
  // The finger was lifted at `at`.
  void TouchUp(const PointerAt& at);
  // The touch was cancelled: no move, click or lift of it follows.
  void TouchCancel();

  // The window system's own notice that the pointer left the window, where a platform makes
  // up a move for it (MadeUpMoves: SDL on X).
  void LeaveNotice();
  // Any other event a layer takes from a platform that gives leave notices: nothing for the
  // view, but the move after it is no longer right behind a notice. Layers whose platform
  // gives no leave notice need not call it.
  void OtherEvent();

 private:
  struct ClientPoint {
    int x;
    int y;
    friend bool operator==(const ClientPoint&, const ClientPoint&) = default;
  };

  // Notes where the pointer is; whether that is somewhere else than it already was.
  bool MovedTo(const PointerAt& at);
  void Act(ClickAction action);

  FormEvents* events_ = nullptr;
  MadeUpMoves made_up_moves_;
  PointerCapture capture_;
  ClickPairing click_pairing_;
  TapPairing tap_pairing_;
  std::optional<ClientPoint> last_;  // where the pointer already was: none before any input
  // The finger that is down: where and when it came down, whether that was the view's, and
  // whether it has become a drag.
  struct Touch {
    ClientPoint down;
    std::chrono::milliseconds time;
    bool views = false;
    bool drag = false;
  };
  std::optional<Touch> touch_;
};

}  // namespace radial
