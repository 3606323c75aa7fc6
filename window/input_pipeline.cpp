// The input rules in their one order, from a layer's input to the view's event procedures.
#include "window/input_pipeline.hpp"

#include <cassert>

namespace radial {
namespace {

constexpr int kLeftButton = 1;  // as the view's button state counts it

}  // namespace

void InputPipeline::Move(const PointerAt& at, std::int16_t buttons, std::int16_t shift) {
  const bool made_up = made_up_moves_.IsMadeUp(buttons != 0 ? PointerNotice::kMoveWithButtonHeld
                                                            : PointerNotice::kMove);
  const bool moved = MovedTo(at);
  if (made_up || !moved) return;
  if (!capture_.MoveIsTheViews(OverView(at.x, at.y, at.area))) return;
  assert(events_ != nullptr && "the event procedures are attached before the first input");
  const ViewPoint point = ToViewUnits(at.x, at.y, at.area.scale);
  events_->Picture1_MouseMove(buttons, shift, point.X, point.Y);
}

void InputPipeline::Press(const PointerAt& at, int button, int clicks) {
  made_up_moves_.IsMadeUp(PointerNotice::kOther);
  MovedTo(at);
  if (button == 0) return;
  tap_pairing_.Forget();
  const bool views = capture_.Press(button, OverView(at.x, at.y, at.area));
  if (button == kLeftButton) Act(click_pairing_.Press(clicks, views));
}

void InputPipeline::Release(const PointerAt& at, int button) {
  made_up_moves_.IsMadeUp(PointerNotice::kOther);
  MovedTo(at);
  if (button == 0) return;
  capture_.Release(button);
  if (button == kLeftButton) Act(click_pairing_.Release(OverView(at.x, at.y, at.area)));
}

void InputPipeline::CaptureLost() {
  made_up_moves_.IsMadeUp(PointerNotice::kOther);
  capture_.Release(~0);
}

void InputPipeline::TouchDown(const PointerAt& at, std::chrono::milliseconds time) {
  made_up_moves_.IsMadeUp(PointerNotice::kOther);
  MovedTo(at);
  // A finger breaks a run of the mouse's quick presses, as a press beside the view does.
  click_pairing_.Forget();
  const bool views = capture_.Press(kLeftButton, OverView(at.x, at.y, at.area));
  touch_ = Touch{{at.x, at.y}, time, views};
}

void InputPipeline::TouchMove(const PointerAt& at) {
  if (!touch_) return;
  if (!touch_->drag) {
    // Compared in view pixels' worth of client pixels, so the slop is the same at every scale.
    const long long slop = static_cast<long long>(kTouchSlop) * at.area.scale;
    const long long dx = at.x - touch_->down.x;
    const long long dy = at.y - touch_->down.y;
    if (dx * dx + dy * dy <= slop * slop) return;
    touch_->drag = true;
    tap_pairing_.Forget();
  }
  Move(at, kLeftButton, 0);
}

void InputPipeline::TouchUp(const PointerAt& at) {
  if (!touch_) return;
  made_up_moves_.IsMadeUp(PointerNotice::kOther);
  // The lift of a tap says where it is no more than its press did: the finger made no move.
  MovedTo(touch_->drag ? at : PointerAt{touch_->down.x, touch_->down.y, at.area});
  capture_.Release(kLeftButton);
  if (!touch_->drag) {
    Act(tap_pairing_.Tap(touch_->down.x, touch_->down.y, at.area.scale, touch_->time,
                         touch_->views));
  }
  touch_.reset();
}

void InputPipeline::TouchCancel() {
  if (!touch_) return;
  tap_pairing_.Forget();
  CaptureLost();
  touch_.reset();
}

void InputPipeline::Typed(std::string_view utf8) {
  made_up_moves_.IsMadeUp(PointerNotice::kOther);
  TypedText text(utf8);
  while (const auto code = text.NextKeyCode()) events_->Picture1_KeyPress(*code);
}

void InputPipeline::Key(std::int16_t code) {
  made_up_moves_.IsMadeUp(PointerNotice::kOther);
  events_->Picture1_KeyPress(code);
}

void InputPipeline::LeaveNotice() { made_up_moves_.IsMadeUp(PointerNotice::kLeaveNotice); }

void InputPipeline::OtherEvent() { made_up_moves_.IsMadeUp(PointerNotice::kOther); }

bool InputPipeline::MovedTo(const PointerAt& at) {
  const ClientPoint point{at.x, at.y};
  const bool moved = last_ != point;
  last_ = point;
  return moved;
}

void InputPipeline::Act(ClickAction action) {
  if (action == ClickAction::kClick) events_->Picture1_Click();
  if (action == ClickAction::kDblClick) events_->Picture1_DblClick();
}

}  // namespace radial
