// The event record's text and the ring events wait in until the pump.
#include "window/window_event.hpp"

#include <algorithm>

namespace radial {

void WindowEvent::SetTyped(std::string_view utf8) {
  const std::size_t length = std::min(utf8.size(), text.size() - 1);
  std::copy_n(utf8.begin(), length, text.begin());
  text[length] = '\0';
}

void WindowEventQueue::Push(const WindowEvent& event) {
  if (count_ == kCapacity) return;
  ring_[static_cast<std::size_t>((first_ + count_) % kCapacity)] = event;
  ++count_;
}

bool WindowEventQueue::Pop(WindowEvent& event) {
  if (count_ == 0) return false;
  event = ring_[static_cast<std::size_t>(first_)];
  first_ = (first_ + 1) % kCapacity;
  --count_;
  return true;
}

}  // namespace radial
