// How the program starts, in the order main runs it: the process's environment settled first,
// then the thread that decodes the frames, then SDL's video and the window. The environment
// comes first because nothing may change it once a second thread runs: setenv beside a getenv
// on another thread is a data race, and the decoding thread's libjpeg-turbo calls getenv.
#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "frames/frame_set.hpp"
#include "window/frame_pixels.hpp"
#include "window/sdl/display.hpp"
#include "window/sdl/sdl_forms.hpp"

namespace radial {

// A variable start-up sets for the libraries it starts, unless the user has set it.
struct EnvironmentSetting {
  const char* name;
  const char* value;
};

// What start-up sets, for the environment it found (`x_display_answers` as for
// ExpectedVideoDriver, asked only where the answer matters):
// - SDL_VIDEO_X11_WMCLASS and SDL_VIDEO_WAYLAND_WMCLASS, the desktop id: the desktop ties a
//   window to its menu entry and icon by its class (X11's WM_CLASS, Wayland's app_id), which
//   SDL 2.26 takes from these variables only.
// - DBUS_SESSION_BUS_ADDRESS, an address of no known kind, set whenever the variable is
//   unset (a user's address wins): SDL_Init connects to the bus, and without an address
//   libdbus forks dbus-launch to start one (time, and a daemon left behind). An address
//   of no known kind fails at once.
// - XCOMPOSEFILE=/dev/null, only where SDL will start its X11 driver: Xlib's input method
//   leaves its compose table empty instead of parsing the locale's (thousands of lines; its
//   cost: docs/performance.md). Every single key's character still arrives as text; only
//   multi-key compose sequences are gone, and the view takes no character that needs one.
//   xkbcommon, which reads the same variable for SDL's Wayland driver, refuses /dev/null with
//   an error on stderr, so where DISPLAY names a server that is not there and SDL goes on to
//   Wayland, it stays unset.
std::vector<EnvironmentSetting> StartEnvironment(
    const DisplayEnvironment& environment, const std::vector<std::string_view>& sdl_driver_order,
    const std::function<bool()>& x_display_answers);

// Whether a server can be there for the X display `display` names, found cheaply (a connection
// tried and closed at once, tens of microseconds): false only for a display on this machine
// (":0", "unix:0.0") where nothing accepts a connection on any of the ways Xlib would try
// (the abstract and the file socket of /tmp/.X11-unix, then TCP on the local host). Displays
// on other hosts, and names this does not read, are left to Xlib: true.
bool XDisplayAnswers(std::string_view display);

// Sets StartEnvironment in this process's environment (a user's value kept). Only while no
// other thread runs.
void SettleStartEnvironment();

// The program started: its environment settled, the frames decoded on a thread of their own
// (started by `launch`) and made into the view RADIAL_VIEW names (stereo_view.hpp) while SDL's
// video starts and the window is built, the window shown.
// Throws StartupError.
class StartedProgram {
 public:
  explicit StartedProgram(
      std::span<const EmbeddedFrame, kFrameCount> frames,
      const BackgroundDecoding::Launcher& launch = BackgroundDecoding::LaunchThread);
  SdlForms& platform() { return platform_; }

 private:
  struct SettledEnvironment {
    SettledEnvironment() { SettleStartEnvironment(); }
  };
  // In this order: the environment before the thread, the thread before SDL.
  SettledEnvironment environment_;
  BackgroundDecoding decoding_;
  SdlForms platform_;
};

}  // namespace radial
