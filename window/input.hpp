// The platform-free rules of input translation, shared by every window layer: which pointer
// events belong to the frame view, which presses and releases of the left button make a Click
// or a DblClick, and how typed text becomes KeyPress character codes. Each layer feeds them
// its platform's events; the tests feed them by hand.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace radial {

enum class ClickAction { kNone, kClick, kDblClick };

// Which pointer moves are the view's. A move over the view is; a move over the rest of the
// window (the form's own surface, where a window made larger than designed shows it) is not.
// A press of the left button over the view captures the pointer for the view until the
// button is released: the moves in between are the view's wherever they go, also outside the
// window. A press elsewhere captures nothing.
class PointerCapture {
 public:
  bool MoveIsTheViews(bool over_view) const { return over_view || captured_; }
  void Press(bool over_view) { captured_ = over_view; }
  void Release() { captured_ = false; }

 private:
  bool captured_ = false;
};

// Pairs the left button's presses and releases into the view's Click and DblClick, the way
// the classic forms run time does: the release of a single press is a Click; the second press
// of a double-click is a DblClick in place of a second Click, and its release adds nothing.
// So a double-click arrives as Click then DblClick, and a third quick press starts afresh.
class ClickPairing {
 public:
  // A press. `clicks` is the platform's count of quick presses in one place (within its
  // double-click time and distance): 1, 2, 3, ... `over_view` says whether it came over the
  // frame view: a press elsewhere is none of the view's, neither a click nor a double-click.
  ClickAction Press(int clicks, bool over_view);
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
