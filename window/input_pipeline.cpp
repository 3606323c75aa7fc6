// The input rules in their one order, from a layer's event to the view's event procedures.
#include "window/input_pipeline.hpp"

#include <cassert>

namespace radial {

// Most branches also tell made_up_moves_ what arrived. A leave notice arms it and nearly any other
// event disarms it, so only a move that comes right after the notice can be dropped.
void InputPipeline::Feed(const WindowEvent& event) {
  using Kind = WindowEvent::Kind;
  switch (event.kind) {
    case Kind::kMove:
      Move(event, event.buttons);
      break;
    case Kind::kPress:
      Press(event, event.button, event.clicks);
      break;
    case Kind::kRelease:
      Release(event, event.button);
      break;
    case Kind::kTyped:
      Typed(event);
      break;
    case Kind::kKey:
      Key(event.code);
      break;
    case Kind::kTouchDown:
      TouchDown(event);
      break;
    case Kind::kTouchMove:
      TouchMove(event);
      break;
    case Kind::kTouchUp:
      TouchUp(event);
      break;
    case Kind::kTouchCancel:
      TouchCancel();
      break;
    case Kind::kCaptureLost:
      CaptureLost();
      break;
    case Kind::kLeaveNotice:
      made_up_moves_.IsMadeUp(PointerNotice::kLeaveNotice);
      break;
    case Kind::kCloseAsked:
    case Kind::kShown:
    case Kind::kHidden:
    case Kind::kResized:
    case Kind::kOther:
      made_up_moves_.IsMadeUp(PointerNotice::kOther);
      break;
  }
}

void InputPipeline::Move(const WindowEvent& at, std::int16_t buttons) {
  // A move with a button held is passed as kMoveWithButtonHeld, which IsMadeUp never reports as
  // made up.
  const bool made_up = made_up_moves_.IsMadeUp(buttons != 0 ? PointerNotice::kMoveWithButtonHeld
                                                            : PointerNotice::kMove);
  // MovedTo runs even for a made-up move, so that move still becomes where the pointer was.
  const bool moved = MovedTo(at);
  if (made_up || !moved) return;
  // While buttons are held, this follows where the first of them was pressed, not where the
  // pointer is now.
  if (!capture_.MoveIsTheViews(OverView(at.x, at.y, at.area))) return;
  assert(events_ != nullptr && "the event procedures are attached before the first input");
  const ViewPoint point = ToViewUnits(at.x, at.y, at.area.scale);
  events_->Picture1_MouseMove(buttons, 0, point.X, point.Y);
}

void InputPipeline::Press(const WindowEvent& at, int button, int clicks) {
  made_up_moves_.IsMadeUp(PointerNotice::kOther);
  MovedTo(at);
  // An unknown button still updated last_ above, but it touches neither the capture nor the
  // pairing.
  if (button == 0) return;
  // A pointer press between two taps keeps them from pairing.
  tap_pairing_.Forget();
  const bool views = capture_.Press(button, OverView(at.x, at.y, at.area));
  // Only the left button pairs. For example, a view press with clicks 2 after an earlier view
  // press makes quick_presses_ 2, which gives a DblClick.
  if (button == kLeftButton) Act(click_pairing_.Press(clicks, views));
}

void InputPipeline::Release(const WindowEvent& at, int button) {
  made_up_moves_.IsMadeUp(PointerNotice::kOther);
  MovedTo(at);
  if (button == 0) return;
  capture_.Release(button);
  // Whether the pointer is over the view is judged at the release, so a press on the view released
  // beside it gives no Click.
  if (button == kLeftButton) Act(click_pairing_.Release(OverView(at.x, at.y, at.area)));
}

void InputPipeline::CaptureLost() {
  made_up_moves_.IsMadeUp(PointerNotice::kOther);
  // ~0 clears every held bit, so the next press decides the capture afresh.
  capture_.Release(~0);
}

void InputPipeline::TouchDown(const WindowEvent& at) {
  made_up_moves_.IsMadeUp(PointerNotice::kOther);
  MovedTo(at);
  // A finger breaks a run of the mouse's quick presses, as a press beside the view does.
  click_pairing_.Forget();
  // A finger presses as the left button, so it is captured like a mouse drag.
  const bool views = capture_.Press(kLeftButton, OverView(at.x, at.y, at.area));
  touch_ = Touch{{at.x, at.y}, std::chrono::milliseconds(at.time), views};
}

void InputPipeline::TouchMove(const WindowEvent& at) {
  if (!touch_) return;
  if (!touch_->drag) {
    // Compared in view pixels' worth of client pixels, so the slop is the same at every scale.
    const long long slop = static_cast<long long>(kTouchSlop) * at.area.scale;
    const long long dx = at.x - touch_->down.x;
    const long long dy = at.y - touch_->down.y;
    if (dx * dx + dy * dy <= slop * slop) return;
    touch_->drag = true;
    // Once a drag, the touch stays one until it is lifted or cancelled.
    tap_pairing_.Forget();
  }
  // Passing kLeftButton makes the move one with the button held, both for MadeUpMoves and for
  // Picture1_MouseMove.
  Move(at, kLeftButton);
}

void InputPipeline::TouchUp(const WindowEvent& at) {
  if (!touch_) return;
  made_up_moves_.IsMadeUp(PointerNotice::kOther);
  // The lift of a tap says where it is no more than its press did: the finger made no move.
  if (touch_->drag) {
    MovedTo(at);
  } else {
    // A tap's lift is placed back at its down point, so the lift does not stand as a position
    // different from the press.
    WindowEvent lift = at;
    lift.x = touch_->down.x;
    lift.y = touch_->down.y;
    MovedTo(lift);
  }
  capture_.Release(kLeftButton);
  if (!touch_->drag) {
    // The tap pairs by its down point and down time, measured at the lift's scale.
    Act(tap_pairing_.Tap(touch_->down.x, touch_->down.y, at.area.scale, touch_->time,
                         touch_->views));
  }
  touch_.reset();
}

void InputPipeline::TouchCancel() {
  if (!touch_) return;
  tap_pairing_.Forget();
  // This releases every held button, not just the finger's left one.
  CaptureLost();
  touch_.reset();
}

void InputPipeline::Typed(const WindowEvent& event) {
  made_up_moves_.IsMadeUp(PointerNotice::kOther);
  // Each character becomes one KeyPress, or two for one above U+FFFF, until NextKeyCode returns
  // nothing.
  TypedText text(event.typed());
  while (const auto code = text.NextKeyCode()) events_->Picture1_KeyPress(*code);
}

void InputPipeline::Key(std::int16_t code) {
  made_up_moves_.IsMadeUp(PointerNotice::kOther);
  events_->Picture1_KeyPress(code);
}

bool InputPipeline::MovedTo(const WindowEvent& at) {
  const ClientPoint point{at.x, at.y};
  // last_ is empty before any input, so the first point always counts as moved.
  const bool moved = last_ != point;
  last_ = point;
  return moved;
}

void InputPipeline::Act(ClickAction action) {
  if (action == ClickAction::kClick) events_->Picture1_Click();
  if (action == ClickAction::kDblClick) events_->Picture1_DblClick();
}

}  // namespace radial
