// The platform-free rules of input translation, shared by every window layer: which pointer
// events belong to the frame view, which presses and releases of the left button make a Click
// or a DblClick, which moves a platform made up, and how typed text becomes KeyPress character
// codes. Each layer feeds them its platform's events; the tests feed them by hand.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace radial {

enum class ClickAction { kNone, kClick, kDblClick };

// Which pointer events are the view's. A move over the view is; a move over the rest of the
// window (the form's own surface, where a window made larger than designed shows it) is not.
// While a button is held the pointer belongs to whatever the first of the held buttons was
// pressed over, until the last is released, as the classic forms run time captures it: after
// a press over the view every move and press is the view's wherever it goes, also outside the
// window; after a press beside the view none is, also over the view.
class PointerCapture {
 public:
  // `button` as the view's button state counts them (kLeftButton, ..., window_event.hpp).
  // Whether the press is the view's.
  bool Press(int button, bool over_view) {
    if (held_ == 0) to_view_ = over_view;
    held_ |= button;
    return to_view_;
  }
  void Release(int button) { held_ &= ~button; }
  bool MoveIsTheViews(bool over_view) const { return held_ != 0 ? to_view_ : over_view; }

 private:
  int held_ = 0;          // the buttons pressed and not yet released
  bool to_view_ = false;  // while any is held: whether the pointer is the view's
};

// Pairs the left button's presses and releases into the view's Click and DblClick, the way
// the classic forms run time does: the release of a single press is a Click; the second press
// of a double-click is a DblClick in place of a second Click, and its release adds nothing.
// So a double-click arrives as Click then DblClick, and a third quick press starts afresh. Only
// presses that are the view's pair up: a quick press on the view after one beside it is a
// first press.
class ClickPairing {
 public:
  // A press. `clicks` is the platform's count of quick presses in one place (within its
  // double-click time and distance): 1, 2, 3, ... `views` says whether the press is the
  // view's (PointerCapture::Press): one that is not is neither a click nor a double-click.
  ClickAction Press(int clicks, bool views);
  // A release; `over_view` says whether the pointer is still over the frame view.
  ClickAction Release(bool over_view);
  // The press held is no click, and the next quick press starts afresh: a finger's drag.
  void Forget() {
    quick_presses_ = 0;
    click_pending_ = false;
  }

 private:
  int quick_presses_ = 0;       // the view's presses in the current run of quick presses
  bool click_pending_ = false;  // a single press whose release, over the view, is a Click
};

// A finger's double-click: how soon and how near the second tap must come down after the
// first. The mouse's double-click time and distance are the platform's own (the count of quick
// presses it gives with each press); a finger on the page comes with no such count, so its taps
// are paired here, within the double-click time Windows and SDL take when the desktop says
// nothing, and a distance a fingertip keeps without care: the page's double tap as it always was
// in a wide window, where a view pixel is a CSS pixel.
inline constexpr std::chrono::milliseconds kDoubleTapTime{500};
inline constexpr int kDoubleTapDistance = 32;  // view pixels, across and down alike

// Pairs a finger's taps into the view's Click and DblClick, decided as each tap is lifted: a
// touch only becomes a tap once it is lifted without having travelled (a drag is no tap), so a
// finger that taps and then comes down again to drag turns the engine and never double-clicks.
// The lift of a tap is a Click; the lift of a second tap that came down within kDoubleTapTime
// and kDoubleTapDistance of the first is a DblClick in place of a second Click, as the mouse's
// second press is. A third quick tap starts afresh; so does anything that is no tap of the view.
class TapPairing {
 public:
  // A tap of the view's (`views`: PointerCapture::Press) or not, which came down at client pixel
  // (x, y) of a client area at `scale`, at `time` on the platform's clock.
  ClickAction Tap(int x, int y, int scale, std::chrono::milliseconds time, bool views);
  // A touch that was no tap (a drag, a cancel), or a mouse press between: the next tap is a
  // first tap.
  void Forget() { first_.reset(); }

 private:
  struct Down {
    int x;
    int y;
    int scale;
    std::chrono::milliseconds time;
  };
  std::optional<Down> first_;  // the first of two quick taps, while the second may still come
};

// What the rule on made-up moves needs to know of each event a layer takes from its platform.
enum class PointerNotice {
  kLeaveNotice,         // the window system's own notice that the pointer left the window
  kMove,                // a pointer move with no button held
  kMoveWithButtonHeld,  // a pointer move while a button is held
  kOther,
};

// Which pointer moves a layer's platform made up. SDL on X answers the X server's notice that
// the pointer left the window with a move to the crossing point, queued right behind the
// notice (when the layer asks for the notices). With no button held it clamps that move to the
// window's edge: the pointer was never at that point over the view, so the move is none of the
// view's. With a button held SDL has captured the pointer and does not clamp: the move is where
// the pointer is, and real. Every other move is real too, also the last one before the pointer
// leaves or another window covers it; where a platform gives no such notice (SDL on Wayland
// makes no move on leaving), no move is made up.
class MadeUpMoves {
 public:
  // The next event in arrival order; true for a move made up for a leave notice.
  bool IsMadeUp(PointerNotice notice) {
    const bool made_up = notice == PointerNotice::kMove && after_leave_notice_;
    after_leave_notice_ = notice == PointerNotice::kLeaveNotice;
    return made_up;
  }

 private:
  bool after_leave_notice_ = false;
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
