// The X rows of the matrix: the program on a private Xvfb under no window manager or under one.
#include "tests/e2e/harness/x_desktop.hpp"

#include "tests/e2e/harness/desktop_kinds.hpp"

namespace radial::e2e {

std::unique_ptr<Desktop> MakeDesktopOfKind(std::string name, const std::string& program, OnX kind) {
  return std::make_unique<XDesktop>(std::move(name), program, kind.window_manager);
}

}  // namespace radial::e2e
