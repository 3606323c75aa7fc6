// The one road from every window layer's input to the frame view's event procedures. A layer
// turns each event of its platform into one WindowEvent (window_event.hpp), in arrival order,
// with pointer positions in client pixels, and the forms core feeds each here in one call; the
// pipeline applies the shared input rules (input.hpp, geometry.hpp) in one order and calls
// Picture1_MouseMove (in view units), Picture1_Click, Picture1_DblClick and Picture1_KeyPress.
// No layer applies or orders a rule itself. A rule only one platform needs (the moves SDL
// makes up on X) is applied here too, on an event that only that layer records.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "player/forms.hpp"
#include "window/geometry.hpp"
#include "window/input.hpp"
#include "window/window_event.hpp"

namespace radial {

// How far a finger may travel, in view pixels, and still make a tap (InputPipeline).
inline constexpr int kTouchSlop = 8;

// The pointer need not be a mouse: a position and its buttons are all the pipeline knows of
// it. Buttons count as in the view's button state (kLeftButton, ...); a pointer with none of
// its own (a finger, a pen) presses as the button its layer gives it, and only the left one
// makes clicks. A press says where the pointer is also when no move came before it.
//
// The rules, in the order they are applied:
// - A move:
//   1. a move the platform made up (MadeUpMoves) is none;
//   2. a move to where the pointer already was is none (below);
//   3. a move that is not the view's (PointerCapture: over the view, or where the held buttons
//      were first pressed) is none;
//   4. the rest reach Picture1_MouseMove with the buttons held and the position in view units
//      (ToViewUnits, at the area's scale); the shift state, which the view's procedure does not
//      read, as none.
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
// recorded as the touch events. It has no hover: a finger that is not down is nowhere, so it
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
  // Connects the event procedures the pipeline calls; before the first event.
  void Attach(FormEvents& events) { events_ = &events; }

  // The next event in arrival order. Events that are none of the view's (kCloseAsked, kShown,
  // kResized, kOther, ...) count only as something that came between two others.
  void Feed(const WindowEvent& event);

 private:
  struct ClientPoint {
    int x;
    int y;
    friend bool operator==(const ClientPoint&, const ClientPoint&) = default;
  };

  void Move(const WindowEvent& at, std::int16_t buttons);
  // A button the view does not know (0): only its position counts.
  void Press(const WindowEvent& at, int button, int clicks);
  void Release(const WindowEvent& at, int button);
  void CaptureLost();
  void TouchDown(const WindowEvent& at);
  void TouchMove(const WindowEvent& at);
  void TouchUp(const WindowEvent& at);
  void TouchCancel();
  void Typed(const WindowEvent& event);
  void Key(std::int16_t code);

  // Notes where the pointer is; whether that is somewhere else than it already was.
  bool MovedTo(const WindowEvent& at);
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
