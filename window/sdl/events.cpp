// SDL's events into the window's (window/window_event.hpp), in the one switch: the pump that
// takes them from SDL's queue and has the forms core dispatch each, and the pause's gathering
// of them into that queue.
#include <SDL.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "window/errors.hpp"
#include "window/sdl/quit_signals.hpp"
#include "window/sdl/report.hpp"
#include "window/sdl/sdl_forms.hpp"
#include "window/sdl/x_events.hpp"
#include "window/window_event.hpp"

namespace radial {
namespace {

// KeyPress codes of the keys that type no text.
std::optional<std::int16_t> ControlKeyCode(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
      return kEscapeCode;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return kEnterCode;
    case SDLK_BACKSPACE:
      return kBackspaceCode;
    case SDLK_TAB:
      return kTabCode;
    default:
      return std::nullopt;
  }
}

// The forms run time's mouse-button state.
std::int16_t ButtonState(Uint32 sdl_buttons) {
  int state = 0;
  if (sdl_buttons & SDL_BUTTON_LMASK) state |= kLeftButton;
  if (sdl_buttons & SDL_BUTTON_RMASK) state |= kRightButton;
  if (sdl_buttons & SDL_BUTTON_MMASK) state |= kMiddleButton;
  return static_cast<std::int16_t>(state);
}

// The forms run time's number of a mouse button (as in the button state), 0 for the buttons
// it does not know.
int FormsButton(Uint8 sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT:
      return kLeftButton;
    case SDL_BUTTON_RIGHT:
      return kRightButton;
    case SDL_BUTTON_MIDDLE:
      return kMiddleButton;
    default:
      return 0;
  }
}

}  // namespace

void SdlForms::DoEvents() {
  // The first frame goes out before the events that showing the window brings (focus, the
  // window manager's properties), which cost SDL round trips to the server to take in.
  if (painted() == nullptr && picture() != nullptr) Repaint();
  QueueSignalledQuit();
  SDL_Event event;
  // One at a time, as SDL hands them over: an event procedure that ends the program leaves the
  // rest in SDL's queue.
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
      ReadRefreshInterval();
    }
    Record(Translated(event));
    DispatchRecorded();
  }
  Present();
}

void SdlForms::GatherEvents() {
  QueueSignalledQuit();
  SDL_PumpEvents();
}

bool SdlForms::WaitForEvent(std::chrono::milliseconds longest) {
  QueueSignalledQuit();
  if (!x_descriptor_) {
    // With no event to fill, SDL leaves the event in its queue for DoEvents.
    return SDL_WaitEventTimeout(nullptr, static_cast<int>(longest.count())) == 1;
  }
  // Under X the wait is on the connection itself. SDL's own wait wakes itself with a message
  // sent to the window over a second connection, which can reach the server after the window
  // is gone at the end: an X error that would end the program with status 1.
  SDL_PumpEvents();
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
  pollfd connection{*x_descriptor_, POLLIN, 0};
  if (poll(&connection, 1, static_cast<int>(longest.count())) <= 0) return false;
  QueueSignalledQuit();
  SDL_PumpEvents();
  return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

bool SdlForms::ViewHidden() {
  return (SDL_GetWindowFlags(window_.get()) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
}

WindowEvent SdlForms::Translated(const SDL_Event& event) const {
  using Kind = WindowEvent::Kind;
  WindowEvent translated;
  switch (event.type) {
    case SDL_QUIT:  // also SIGINT and SIGTERM (quit_signals.hpp)
      if (presenter_ && presenter_->ConnectionError() != 0) {
        // The compositor is gone: a failure, like the X server going away, and no message
        // box can reach anyone.
        const std::string what = WithWaylandsWord(
            LostConnection("the Wayland compositor", std::strerror(presenter_->ConnectionError())));
        std::fprintf(stderr, "%s\n", RunTimeErrorLine(what).c_str());
        throw RunTimeError(what);
      }
      translated.kind = Kind::kCloseAsked;
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          translated.kind = Kind::kCloseAsked;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
          translated.kind = Kind::kShown;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          translated.kind = Kind::kResized;
          break;
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
          translated.kind = Kind::kHidden;
          break;
        default:
          break;
      }
      break;
    case SDL_TEXTINPUT:
      translated.kind = Kind::kTyped;
      translated.SetTyped(event.text.text);
      break;
    case SDL_KEYDOWN:  // repeats included, as the system sends them
      // Any other key's character comes as text.
      if (const auto code = ControlKeyCode(event.key.keysym.sym)) {
        translated.kind = Kind::kKey;
        translated.code = *code;
      }
      break;
    case SDL_MOUSEMOTION:
      translated = PointerEvent(Kind::kMove, event.motion.x, event.motion.y);
      translated.buttons = ButtonState(event.motion.state);
      break;
    case SDL_MOUSEBUTTONDOWN:
      translated = PointerEvent(Kind::kPress, event.button.x, event.button.y);
      translated.button = FormsButton(event.button.button);
      translated.clicks = event.button.clicks;
      break;
    case SDL_MOUSEBUTTONUP:
      translated = PointerEvent(Kind::kRelease, event.button.x, event.button.y);
      translated.button = FormsButton(event.button.button);
      break;
    default:
      // Under X the leave notices tell SDL's made-up moves from real ones (window/input.hpp).
      if (IsXLeaveNotice(event)) translated.kind = Kind::kLeaveNotice;
      break;
  }
  translated.time = event.common.timestamp;
  return translated;
}

// A point SDL gives in the window's points, as the first client pixel of that point, in the
// client area at the size the window has now: a window manager may have made it larger
// (showing the view's lower half and the form around it) or smaller.
WindowEvent SdlForms::PointerEvent(WindowEvent::Kind kind, int point_x, int point_y) const {
  int points_wide = 0;
  int points_high = 0;
  SDL_GetWindowSize(window_.get(), &points_wide, &points_high);
  WindowEvent event;
  event.kind = kind;
  event.x = point_x * point_scale_;
  event.y = point_y * point_scale_;
  event.area = {points_wide * point_scale_, points_high * point_scale_, scale_};
  return event;
}

}  // namespace radial
