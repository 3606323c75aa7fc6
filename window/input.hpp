// The SDL-free rules of input translation: which presses and releases of the left button make
// a Click or a DblClick, and how typed text becomes KeyPress character codes. sdl_forms.cpp
// feeds them SDL's events; the tests feed them by hand.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace radial {

enum class ClickAction { kNone, kClick, kDblClick };

// Pairs the left button's presses and releases into the view's Click and DblClick, the way
// the classic forms run time does: the release of a single press is a Click; the second press
// of a double-click is a DblClick in place of a second Click, and its release adds nothing.
// So a double-click arrives as Click then DblClick, and a third quick press starts afresh.
class ClickPairing {
 public:
  // A press. `clicks` is the system's count of quick presses in one place (SDL counts with
  // the system's double-click time and distance): 1, 2, 3, ...
  ClickAction Press(int clicks);
  // A release; `over_view` says whether the pointer is still over the frame view.
  ClickAction Release(bool over_view);

 private:
  bool click_pending_ = false;  // a single press whose release, over the view, is a Click
};

// The KeyPress character codes of typed UTF-8 text, in order: a character of the Basic
// Multilingual Plane as its own code (above U+7FFF it wraps to a negative 16-bit code), one
// above U+FFFF as its two UTF-16 surrogates, so no character aliases an ASCII one. A
// malformed byte gives U+FFFD, the replacement character.
std::vector<std::int16_t> KeyCodesOfText(std::string_view utf8);

}  // namespace radial
