// What every row of the matrix shares: the default way a Screen looks at its client area, and
// the keys' names, each place a key is named, in one table.
#include "tests/e2e/harness/desktop.hpp"

#include <cstddef>
#include <iterator>

namespace radial::e2e {

Screen::LookSource Desktop::Looks(const FrameSet& frames) {
  return [this, &frames] {
    const std::optional<Capture> view = CaptureView();
    return view ? frames.Identify(*view) : FrameMatch{};
  };
}

namespace {

constexpr KeyNames kKeyNames[] = {
    {Key::kPlus, "+", "plus", "+"},
    {Key::kMinus, "-", "minus", "-"},
    {Key::kAsterisk, "*", "asterisk", "*"},
    {Key::kSlash, "/", "slash", "/"},
    {Key::kKeypadPlus, "keypad +", "KP_Add", "NumpadAdd"},
    {Key::kKeypadMinus, "keypad -", "KP_Subtract", "NumpadSubtract"},
    {Key::kKeypadAsterisk, "keypad *", "KP_Multiply", "NumpadMultiply"},
    {Key::kKeypadSlash, "keypad /", "KP_Divide", "NumpadDivide"},
    {Key::kEscape, "Escape", "Escape", "Escape"},
    {Key::kIgnored, "an ignored key", "space", "Space"},
};

// Every key once, in the order of its enumerator, so that a key is its row's index.
constexpr bool EveryKeyInItsPlace() {
  for (std::size_t i = 0; i < std::size(kKeyNames); ++i) {
    if (static_cast<std::size_t>(kKeyNames[i].key) != i) return false;
  }
  return static_cast<std::size_t>(Key::kIgnored) + 1 == std::size(kKeyNames);
}
static_assert(EveryKeyInItsPlace(), "kKeyNames holds each Key once, in the enumeration's order");

}  // namespace

const KeyNames& NamesOf(Key key) { return kKeyNames[static_cast<std::size_t>(key)]; }

}  // namespace radial::e2e
