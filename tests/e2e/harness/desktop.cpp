// What every row of the matrix shares: the default way a Screen looks at its client area, and
// the keys' names for failure messages.
#include "tests/e2e/harness/desktop.hpp"

namespace radial::e2e {

Screen::LookSource Desktop::Looks(const FrameSet& frames) {
  return [this, &frames] {
    const std::optional<Capture> view = CaptureView();
    return view ? frames.Identify(*view) : FrameMatch{};
  };
}

const char* KeyName(Key key) {
  switch (key) {
    case Key::kPlus:
      return "+";
    case Key::kMinus:
      return "-";
    case Key::kAsterisk:
      return "*";
    case Key::kSlash:
      return "/";
    case Key::kKeypadPlus:
      return "keypad +";
    case Key::kKeypadMinus:
      return "keypad -";
    case Key::kKeypadAsterisk:
      return "keypad *";
    case Key::kKeypadSlash:
      return "keypad /";
    case Key::kEscape:
      return "Escape";
    case Key::kIgnored:
      return "an ignored key";
  }
  return "?";
}

}  // namespace radial::e2e
