// The SDL-free rules of input translation: which presses and releases of the left button make
// a Click or a DblClick, and how typed text becomes KeyPress character codes. sdl_forms.cpp
// feeds them SDL's events; the tests feed them by hand.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace radial {

enum class ClickAction { kNone, kClick, kDblClick };

// Pairs the left button's presses and releases into the view's Click and DblClick, the way
// the classic forms run time does: the release of a single press is a Click; the second press
// of a double-click is a DblClick in place of a second Click, and its release adds nothing.
// So a double-click arrives as Click then DblClick, and a third quick press starts afresh.
class ClickPairing {
 public:
  // A press. `clicks` is SDL's count of quick presses in one place (within its double-click
  // time and distance, on X its own 500 ms and 32 pixels): 1, 2, 3, ...
  ClickAction Press(int clicks);
  // A release; `over_view` says whether the pointer is still over the frame view.
  ClickAction Release(bool over_view);

 private:
  bool click_pending_ = false;  // a single press whose release, over the view, is a Click
};

// Typed UTF-8 text as KeyPress character codes, one at a time and in order, without
// allocating: a character of the Basic Multilingual Plane as its own code (above U+7FFF it
// wraps to a negative 16-bit code), one above U+FFFF as its two UTF-16 surrogates, so no
// character aliases an ASCII one. A malformed byte gives U+FFFD, the replacement character.
class TypedText {
 public:
  explicit TypedText(std::string_view utf8) : utf8_(utf8) {}
  // The next character code, or nothing when the text is used up.
  std::optional<std::int16_t> NextKeyCode();

 private:
  std::string_view utf8_;
  std::size_t at_ = 0;                         // the next byte to decode
  std::optional<std::int16_t> low_surrogate_;  // the second half of an astral character
};

}  // namespace radial
