// The SDL-free rules about the display: which video drivers show nothing, why there is no
// display, how the window surface is backed and why it cannot be, and when a run-time error
// may show a message box. sdl_forms.cpp and errors.cpp apply them to what SDL and the
// environment say.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace radial {

// SDL falls back to these drivers when no window system is reachable: they accept a window
// and show nothing, which would leave an invisible program running.
bool VideoDriverShowsNothing(std::string_view driver);

// What the environment says about the display, as start-up found it. nullptr: not set.
struct DisplayEnvironment {
  const char* sdl_videodriver;  // SDL_VIDEODRIVER: set explicitly, any driver is accepted
  const char* display;          // DISPLAY (X11)
  const char* wayland_display;  // WAYLAND_DISPLAY
};

// The verdict before SDL's video starts: with no driver chosen and no display named, there is
// nothing to try, and trying would only add the window systems' own complaints to ours.
std::optional<std::string> NoDisplayBeforeStart(const DisplayEnvironment& environment);

// The verdict on how SDL's video started: nothing when the program can show its window, or
// the cause for "radial: no display: <cause>". `current_driver` is the driver SDL chose, or
// nullptr when SDL_Init failed with `sdl_error`. A driver set explicitly in SDL_VIDEODRIVER is
// taken as it is (the tests run under "offscreen"); otherwise a driver that shows nothing
// means that no window system was reachable.
std::optional<std::string> NoDisplayVerdict(const DisplayEnvironment& environment,
                                            const char* current_driver, std::string_view sdl_error);

// ---- The driver and its window surface ---------------------------------------------------

// The video driver SDL will start, as far as can be told before SDL_Init: the first name in
// SDL_VIDEODRIVER (a comma-separated list) when it is set, otherwise the first of
// `sdl_driver_order` (SDL's own order of trying them) whose display is there: "x11" with
// DISPLAY set and `x_display_answers()` true (asked only then), "wayland" with
// WAYLAND_DISPLAY. Empty when neither. Start-up settings that only one window system reads
// are set by this, because they must be in place before SDL_Init reads them.
std::string ExpectedVideoDriver(const DisplayEnvironment& environment,
                                const std::vector<std::string_view>& sdl_driver_order,
                                const std::function<bool()>& x_display_answers);

// Whether the window surface can be SDL's plain framebuffer, shared memory the window system
// copies from: the driver must have one (Wayland and the console, KMSDRM, have none), and SDL
// must know a pixel format for the window (`window_format_known`: SDL has none for a screen
// 30 bits deep, 10 a channel, nor for one of 8 bits, with a palette). Otherwise the surface
// needs SDL's accelerated one, a renderer with one streaming texture.
bool PlainFramebufferFits(std::string_view driver, bool window_format_known);

// Why the window's surface cannot be made: where SDL knows no pixel format for the window and
// the accelerated surface failed too, the screen's depth (`screen_depth`, when it is known) is
// what nothing SDL offers can show; otherwise SDL's own reason, `sdl_error`.
std::string WindowSurfaceFailure(bool window_format_known, std::optional<int> screen_depth,
                                 std::string_view sdl_error);

// Message boxes: a run-time error shows one only where it can be seen and someone is there to
// close it. Never under a driver that shows nothing, never before video is up, and never when
// the tests keep message boxes away (MessageBoxesSuppressed, errors.hpp).
bool MessageBoxWanted(const char* current_video_driver, const char* no_message_box_setting);

}  // namespace radial
