// The display rules: drivers that show nothing, the no-display cause, how the window surface is
// backed and why it cannot be, the message-box rule.
#include "window/sdl/display.hpp"

#include <array>

#include "window/errors.hpp"

namespace radial {
namespace {

// An empty value counts as not set, the same as nullptr.
bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

std::string NoDisplayCause(const DisplayEnvironment& environment, std::string_view sdl_error) {
  // Neither display named gives this cause; when both are named, DISPLAY is the one reported.
  if (!IsSet(environment.display) && !IsSet(environment.wayland_display)) {
    return "DISPLAY is not set";
  }
  std::string cause;
  if (IsSet(environment.display)) {
    cause = std::string("cannot open display ") + environment.display;
  } else {
    cause = std::string("cannot open Wayland display ") + environment.wayland_display;
  }
  // SDL's reason is added only when there is one, e.g. "cannot open display X (reason)".
  if (!sdl_error.empty()) {
    cause += " (";
    cause += sdl_error;
    cause += ")";
  }
  return cause;
}

}  // namespace

bool VideoDriverShowsNothing(std::string_view driver) {
  // "evdev" is SDL's dummy video driver with console input: it shows nothing either.
  constexpr std::array<std::string_view, 3> kInvisibleDrivers{"offscreen", "dummy", "evdev"};
  for (std::string_view invisible : kInvisibleDrivers) {
    if (driver == invisible) return true;
  }
  return false;
}

std::optional<std::string> NoDisplayBeforeStart(const DisplayEnvironment& environment) {
  if (IsSet(environment.sdl_videodriver) || IsSet(environment.display) ||
      IsSet(environment.wayland_display)) {
    return std::nullopt;
  }
  // Here neither display is set, so the cause is always "DISPLAY is not set"; any chosen driver or
  // named display lets start-up go on to SDL.
  return NoDisplayCause(environment, {});
}

std::optional<std::string> NoDisplayVerdict(const DisplayEnvironment& environment,
                                            const char* current_driver,
                                            std::string_view sdl_error) {
  const bool driver_chosen = IsSet(environment.sdl_videodriver);
  // A null driver means SDL_Init failed: an explicit choice is blamed by name, with SDL's reason.
  if (current_driver == nullptr) {
    if (driver_chosen) {
      return "SDL_VIDEODRIVER=" + std::string(environment.sdl_videodriver) + " cannot start (" +
             std::string(sdl_error) + ")";
    }
    return NoDisplayCause(environment, sdl_error);
  }
  // SDL picked an invisible driver by itself after a successful start, so SDL has no error worth
  // adding.
  if (!driver_chosen && VideoDriverShowsNothing(current_driver)) {
    return NoDisplayCause(environment, {});
  }
  return std::nullopt;
}

std::string ExpectedVideoDriver(const DisplayEnvironment& environment,
                                const std::vector<std::string_view>& sdl_driver_order,
                                const std::function<bool()>& x_display_answers) {
  if (IsSet(environment.sdl_videodriver)) {
    const std::string_view chosen(environment.sdl_videodriver);
    // Only the first name counts: "wayland,x11" gives "wayland"; without a comma, find gives npos
    // and the whole text is kept.
    return std::string(chosen.substr(0, chosen.find(',')));
  }
  for (std::string_view driver : sdl_driver_order) {
    // The checks run left to right, so the X display is probed only for the "x11" entry with
    // DISPLAY set.
    if (driver == "x11" && IsSet(environment.display) && x_display_answers()) return "x11";
    if (driver == "wayland" && IsSet(environment.wayland_display)) return "wayland";
  }
  return {};
}

bool PlainFramebufferFits(std::string_view driver, bool window_format_known) {
  // Names are compared exactly, case included.
  constexpr std::array<std::string_view, 2> kWithoutFramebuffer{"wayland", "KMSDRM"};
  for (std::string_view without : kWithoutFramebuffer) {
    if (driver == without) return false;
  }
  return window_format_known;
}

std::string WindowSurfaceFailure(bool window_format_known, std::optional<int> screen_depth,
                                 std::string_view sdl_error) {
  // The depth is blamed only when SDL knows no window format and the depth is known; 30 gives "the
  // screen's depth of 30 bits is not supported".
  if (window_format_known || !screen_depth) return std::string(sdl_error);
  return "the screen's depth of " + std::to_string(*screen_depth) + " bits is not supported";
}

bool MessageBoxWanted(const char* current_video_driver, const char* no_message_box_setting) {
  if (MessageBoxesSuppressed(no_message_box_setting)) return false;
  // A null driver means video is not up yet.
  if (current_video_driver == nullptr) return false;
  return !VideoDriverShowsNothing(current_video_driver);
}

}  // namespace radial
