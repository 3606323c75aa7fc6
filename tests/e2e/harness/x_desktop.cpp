// The X rows of the matrix: the program on a private Xvfb under no window manager or under one.
#include "tests/e2e/harness/x_desktop.hpp"

#include "tests/e2e/harness/desktop_kinds.hpp"

namespace radial::e2e {

const char* XKeyName(Key key) {
  switch (key) {
    case Key::kPlus:
      return "plus";
    case Key::kMinus:
      return "minus";
    case Key::kAsterisk:
      return "asterisk";
    case Key::kSlash:
      return "slash";
    case Key::kKeypadPlus:
      return "KP_Add";
    case Key::kKeypadMinus:
      return "KP_Subtract";
    case Key::kKeypadAsterisk:
      return "KP_Multiply";
    case Key::kKeypadSlash:
      return "KP_Divide";
    case Key::kEscape:
      return "Escape";
    case Key::kIgnored:
      return "space";
  }
  return "";
}

std::unique_ptr<Desktop> MakeXDesktop(std::string name, const std::string& program,
                                      std::optional<WindowManagerKind> window_manager) {
  return std::make_unique<XDesktop>(std::move(name), program, window_manager);
}

}  // namespace radial::e2e
