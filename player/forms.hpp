// The forms run time as the player sees it: the picture interface, the four events of the
// frame view, and the services of the window (show a picture, pump events, clear, end, report
// a run-time error). The player is written against it. window/sdl/sdl_forms.cpp implements it
// over SDL, window/win32/win32_forms.cpp over Win32, window/web/page_forms.cpp in a browser
// page, and tests/support/fake_forms.hpp as a scripted fake.
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

namespace radial {

// KeyPress character codes of the keys that type no text. Every other key reaches KeyPress
// as the character it types.
inline constexpr std::int16_t kEscapeCode = 27;
inline constexpr std::int16_t kEnterCode = 13;
inline constexpr std::int16_t kBackspaceCode = 8;
inline constexpr std::int16_t kTabCode = 9;

// How long a display shows each picture where the system does not say: 60 a second.
inline constexpr std::chrono::nanoseconds kDefaultRefreshInterval{16'666'667};

// A decoded picture. The frame holders own them for the life of the window; everyone else
// holds plain references, so showing a picture never copies or allocates.
class IPictureDisp {
 public:
  virtual ~IPictureDisp() = default;
  virtual int Width() const = 0;   // pixels
  virtual int Height() const = 0;  // pixels
};

// The event procedures of the frame view Picture1. The forms run time calls them only inside
// DoEvents, one after another in the order the events arrived.
class FormEvents {
 public:
  // One call per character typed into the view: its character code (Escape is kEscapeCode).
  virtual void Picture1_KeyPress(std::int16_t KeyAscii) = 0;
  // The pointer moved over the view: button and shift states (unused), X and Y in view units.
  virtual void Picture1_MouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y) = 0;
  // A press and release of the left button on the view.
  virtual void Picture1_Click() = 0;
  // The second press of a double-click on the view (it follows the Click of the first press).
  virtual void Picture1_DblClick() = 0;

 protected:
  ~FormEvents() = default;
};

// Thrown by End to unwind to main, releasing every resource on the way. Never caught by the
// player; only main and the tests catch it.
struct ProgramEnded {};

// The window system's services.
class Forms {
 public:
  virtual ~Forms() = default;

  // Connects the event procedures that DoEvents calls. Called once, before the first DoEvents.
  virtual void Attach(FormEvents& events) = 0;

  // The picture that frame holder Image<number> carries, number 1 to 12. A holder whose
  // picture cannot be taken raises a run-time error.
  virtual const IPictureDisp& ImagePicture(int number) = 0;

  // Sets Picture of Picture1: the view shows it from its inner top-left corner, unscaled,
  // at the latest during the next DoEvents. nullptr shows no picture.
  virtual void SetPicture(const IPictureDisp* picture) = 0;

  // Handles every queued event in arrival order (repaints, the event procedures), then
  // returns; never waits for input.
  virtual void DoEvents() = 0;
  // Puts the picture set on the screen now, where this refresh of the display has not had its
  // present yet and the view can be seen, without handling any event; otherwise the next pump
  // shows it, as it would anyway. A layer that draws only from its pump does nothing.
  virtual void ShowPictureIfDue() {}

  // How long the display the window is on shows each picture: the view's picture reaches the
  // screen at most once in each such interval, counted on the pause clock from 0 (one present
  // per refresh). 0: every picture set reaches the screen.
  virtual std::chrono::nanoseconds RefreshInterval() { return kDefaultRefreshInterval; }

  // True while nothing of the view can be seen (the window minimised or hidden, the page's
  // tab in the background): a picture set then reaches no screen.
  virtual bool ViewHidden() { return false; }

  // Whether the picture set is on the screen: false while it waits for the display's next
  // refresh (a picture set in a refresh that has had its present goes out with a later pump),
  // or while the view cannot be seen.
  virtual bool PictureShown() { return true; }

  // Clears the window's own drawing surface behind the view.
  virtual void Cls() = 0;

  // Ends the program at once with status 0: throws ProgramEnded, so no tick and no event
  // procedure runs after it and the calling DoEvents does not return.
  [[noreturn]] virtual void End() = 0;

  // An uncaught run-time error: reported to the user, then the program ends with a non-zero
  // status. `what` says what went wrong, in a short sentence.
  [[noreturn]] virtual void RaiseRunTimeError(std::string_view what) = 0;
};

// Character-from-code conversion: the one UTF-16 character with this code. Codes are 16-bit,
// so a negative KeyAscii names a character above U+7FFF, never an ASCII one.
constexpr char16_t CharacterFromCode(std::int16_t code) {
  return static_cast<char16_t>(static_cast<std::uint16_t>(code));
}

}  // namespace radial
