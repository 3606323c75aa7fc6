// The window as the desktop sees it: its class names the desktop entry (StartupWMClass), and
// it carries the program's icon, so task bars and window switchers show the engine.
#include "data/identity.hpp"

#include <cstdint>

#include "tests/e2e/session.hpp"

namespace radial::e2e {
namespace {

class DesktopIdentity : public ProgramTest {};

TEST_F(DesktopIdentity, WindowClassNamesTheDesktopEntryAndTheWindowCarriesTheIcon) {
  Start();
  const std::optional<WindowClassHint> hint = WindowClass(x_, window());
  ASSERT_TRUE(hint.has_value()) << "the window has no WM_CLASS";
  EXPECT_EQ(hint->window_class, DesktopId());
  EXPECT_EQ(hint->instance, DesktopId());

  const std::optional<NetWmIcon> shown = WindowIconProperty(x_, window());
  ASSERT_TRUE(shown.has_value()) << "the window has no _NET_WM_ICON";
  const WindowIcon icon = EmbeddedWindowIcon();
  ASSERT_EQ(shown->width, icon.width);
  ASSERT_EQ(shown->height, icon.height);
  int differing = 0;
  int opaque = 0;
  for (std::size_t i = 0; i < shown->argb.size(); ++i) {
    const unsigned char* rgba = &icon.rgba[i * 4];
    const std::uint32_t expected = static_cast<std::uint32_t>(rgba[3]) << 24 |
                                   static_cast<std::uint32_t>(rgba[0]) << 16 |
                                   static_cast<std::uint32_t>(rgba[1]) << 8 | rgba[2];
    differing += shown->argb[i] != expected;
    opaque += rgba[3] == 255;
  }
  EXPECT_EQ(differing, 0) << "pixels of the window's icon differ from the embedded icon";
  EXPECT_GT(opaque, icon.width * icon.height / 8) << "the embedded icon is mostly empty";
}

}  // namespace
}  // namespace radial::e2e
