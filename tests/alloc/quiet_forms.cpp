// The quiet forms run time of the allocation test.
#include "tests/alloc/quiet_forms.hpp"

#include "tests/alloc/counting_new.hpp"

namespace radial::alloc_test {

// Frame numbers 1 to 12 map to pictures_[0] to pictures_[11]; any other number throws the
// message-free RunTimeErrorRaised, so the check allocates nothing.
const IPictureDisp& QuietForms::ImagePicture(int number) {
  if (number < 1 || number > kFrameCount) throw RunTimeErrorRaised{};
  return pictures_[static_cast<std::size_t>(number - 1)];
}

// Finds the frame by comparing addresses with the twelve held pictures; a pointer that matches
// none is counted in the extra slot shows_[kFrameCount].
void QuietForms::SetPicture(const IPictureDisp* picture) {
  std::size_t frame = kFrameCount;  // anything but one of the twelve
  for (std::size_t index = 0; index < pictures_.size(); ++index) {
    if (picture == &pictures_[index]) frame = index;
  }
  ++shows_[frame];
  // The hook lets a test plant an allocation inside the ticks.
  if (on_show_) on_show_();
}

// Each call is one pump, numbered from 1, and delivers, in script order, the scripted events whose
// pump equals this number.
void QuietForms::DoEvents() {
  const int pump = ++pumps_;
  while (next_event_ < script_.size() && script_[next_event_].pump == pump) {
    const fake::InputEvent& event = script_[next_event_].event;
    // Counted as delivered before the call: the one that ends the program does not return.
    ++next_event_;
    // The kind is taken before Dispatch, because a move counts as manual or normal by nm as it
    // stands before its own handler runs.
    const std::size_t kind = Index(KindOf(event));
    ++calls_[kind];
    // The difference in the counter is charged to this event's kind.
    const std::int64_t before = AllocationsSoFar();
    Dispatch(event);
    allocations_[kind] += AllocationsSoFar() - before;
  }
}

std::int64_t QuietForms::allocations_in_handlers() const {
  std::int64_t total = 0;
  for (const std::int64_t count : allocations_) total += count;
  return total;
}

HandlerCall QuietForms::KindOf(const fake::InputEvent& event) const {
  switch (event.kind) {
    case fake::InputEvent::Kind::kKeyPress:
      return HandlerCall::kKeyPress;
    case fake::InputEvent::Kind::kMouseMove:
      // Without Watch, every move counts as normal.
      if (variables_ != nullptr && variables_->nm != 0) return HandlerCall::kManualMove;
      return HandlerCall::kNormalMove;
    case fake::InputEvent::Kind::kClick:
      return HandlerCall::kClick;
    case fake::InputEvent::Kind::kDblClick:
      return HandlerCall::kDblClick;
  }
  return HandlerCall::kKeyPress;
}

// Forwards the event to the attached FormEvents.
void QuietForms::Dispatch(const fake::InputEvent& event) {
  switch (event.kind) {
    case fake::InputEvent::Kind::kKeyPress:
      events_->Picture1_KeyPress(event.KeyAscii);
      return;
    case fake::InputEvent::Kind::kMouseMove:
      events_->Picture1_MouseMove(0, 0, event.X, event.Y);
      return;
    case fake::InputEvent::Kind::kClick:
      events_->Picture1_Click();
      return;
    case fake::InputEvent::Kind::kDblClick:
      events_->Picture1_DblClick();
      return;
  }
}

}  // namespace radial::alloc_test
