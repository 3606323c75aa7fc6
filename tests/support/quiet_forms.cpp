// The quiet fake of the forms run time.
#include "tests/support/quiet_forms.hpp"

namespace radial::fake {

// Holder numbers 1 to 12 map to frames 0 to 11, so ImagePicture(1) returns frame 0; any other
// number throws RunTimeErrorRaised.
const IPictureDisp& QuietForms::ImagePicture(int number) {
  if (number < 1 || number > kFrameCount) throw RunTimeErrorRaised{};
  return pictures_[static_cast<std::size_t>(number - 1)];
}

void QuietForms::SetPicture(const IPictureDisp* picture) {
  // nullptr or a picture not among the twelve falls to index kFrameCount, the catch-all tally in
  // shows_.
  std::size_t frame = kFrameCount;  // anything but one of the twelve
  for (std::size_t index = 0; index < pictures_.size(); ++index) {
    if (picture == &pictures_[index]) frame = index;
  }
  ++shows_[frame];
  shown_ = picture;
  if (on_show_) on_show_();
}

void QuietForms::DoEvents() {
  const int pump = ++pumps_;
  // Only the next unread event is checked, so the script must be sorted by pump; pumps with no
  // event deliver nothing.
  while (next_event_ < script_.size() && script_[next_event_].pump == pump) {
    const InputEvent& event = script_[next_event_].event;
    // Counted as delivered before the call: the one that ends the program does not return.
    ++next_event_;
    const std::size_t kind = Index(KindOf(event));
    ++calls_[kind];
    // Allocations made inside the handler go to this event's kind; without a counter both readings
    // are 0.
    const std::int64_t before = AllocationsSoFar();
    Deliver(event, *events_);
    allocations_[kind] += AllocationsSoFar() - before;
  }
}

std::int64_t QuietForms::allocations_in_handlers() const {
  std::int64_t total = 0;
  for (const std::int64_t count : allocations_) total += count;
  return total;
}

HandlerCall QuietForms::KindOf(const InputEvent& event) const {
  switch (event.kind) {
    case InputEvent::Kind::kKeyPress:
      return HandlerCall::kKeyPress;
    case InputEvent::Kind::kMouseMove:
      // A move counts as manual only when Watch was given variables whose nm is nonzero.
      if (variables_ != nullptr && variables_->nm != 0) return HandlerCall::kManualMove;
      return HandlerCall::kNormalMove;
    case InputEvent::Kind::kClick:
      return HandlerCall::kClick;
    case InputEvent::Kind::kDblClick:
      return HandlerCall::kDblClick;
  }
  // Reached only for a kind value outside the four listed.
  return HandlerCall::kKeyPress;
}

}  // namespace radial::fake
