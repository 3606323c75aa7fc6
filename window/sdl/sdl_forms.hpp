// The forms run time over SDL2 (Linux: X11 and Wayland): the window Form1 with its frame view
// Picture1 and the frame holders Image1 to Image12, on the forms core (window/forms_core.hpp).
// Its jobs, a file each: building and showing the window (sdl_forms.cpp), its size and scale
// (size_and_scale.cpp), SDL's events into WindowEvents (events.cpp), and painting the view
// into the window's own surface (painting.cpp).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "player/forms.hpp"
#include "window/forms_core.hpp"
#include "window/geometry.hpp"
#include "window/sdl/picture.hpp"
#include "window/sdl/wayland_presenter.hpp"
#include "window/sdl/x_connection.hpp"
#include "window/sdl/x_window_manager.hpp"
#include "window/window_event.hpp"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;
union SDL_Event;

namespace radial {

// SDL's video, up for the life of the object, on a display that can be seen (display.hpp).
// Throws StartupError "no display: ..." otherwise. Under X, a keyboard focus the X server
// refuses is harmless while it is up (x_window_manager.hpp), and a lost X server ends the
// program with its own line (x_connection.hpp).
class SdlVideo {
 public:
  SdlVideo();
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

 private:
  std::optional<RefusedFocusFilter> refused_focus_filter_;
  std::optional<XServerLossHandler> server_loss_handler_;
};

struct WindowDeleter {
  void operator()(SDL_Window* window) const;
};
using WindowHandle = std::unique_ptr<SDL_Window, WindowDeleter>;

class SdlForms final : public FormsCore {
 public:
  // Called once the window is built and before it is shown, so the frames can be decoded
  // while SDL starts; what it throws ends start-up with the window never shown.
  using FrameSource = std::function<FrameHolders()>;

  // Starts SDL's video and builds Form1 from its stored description (geometry.hpp), centred
  // on the screen and shown, with the pictures from `take_images` in its frame holders.
  // Throws StartupError. The window is drawn at `scale` (every view pixel a scale x scale
  // block), or, when not given, at the scale the user and the desktop ask for (scale.hpp).
  explicit SdlForms(const FrameSource& take_images, std::optional<int> scale = std::nullopt);
  explicit SdlForms(FrameHolders images, std::optional<int> scale = std::nullopt);
  ~SdlForms() override = default;
  SdlForms(const SdlForms&) = delete;
  SdlForms& operator=(const SdlForms&) = delete;

  void DoEvents() override;
  // Moves the window system's pending events into SDL's queue, where SDL notes when each came
  // (the time a click counts from, for double-clicks). Handles none of them: only DoEvents
  // calls the event procedures. The pause's sleeper calls it while the program sleeps.
  void GatherEvents();
  // Waits until a window event is queued (input, the window shown, hidden or moved) or
  // `longest` has passed, asleep on the window system's connection; true for an event. Handles
  // none of them. The pause's sleeper calls it.
  bool WaitForEvent(std::chrono::milliseconds longest);
  // Minimised or hidden: the window system says nothing of it can be seen.
  bool ViewHidden() override;
  void Cls() override;
  [[noreturn]] void RaiseRunTimeError(std::string_view what) override;

  SDL_Window* window() const { return window_.get(); }
  int scale() const { return scale_; }  // client pixels per view pixel, across and down

 private:
  void Attached() override;
  const IPictureDisp* HolderPicture(int number) override;
  void Present() override;

  // The one switch from SDL's events to the window's.
  WindowEvent Translated(const SDL_Event& event) const;
  WindowEvent PointerEvent(WindowEvent::Kind kind, int point_x, int point_y) const;
  void Repaint();
  // The refresh of the display the window is on, as SDL's display mode says (60 a second
  // where it does not), read again when the window moves to another display.
  void ReadRefreshInterval();
  bool FitCanvasToTheWindow();
  SDL_Surface* Target();
  void DrawView(SDL_Surface& target);
  void DrawPicture(SDL_Surface& target, const SDL_Rect& visible_inner);

  SdlVideo video_;  // first in, last out: SDL quits after everything below is released
  WindowHandle window_;
  int scale_ = 1;  // client pixels per view pixel; chosen once, before the window shows
  // A compositor that scales its output (Wayland at 200 %) counts the window's size and the
  // pointer in points of point_scale_ pixels each; elsewhere it is 1.
  int point_scale_ = 1;
  // On Wayland, where SDL has no plain framebuffer, the view is drawn on canvas_, at the
  // window's size in pixels, and shown through the presenter's buffers. Elsewhere both are
  // empty and the view goes straight into SDL's window surface.
  SurfaceHandle canvas_;
  std::unique_ptr<WaylandPresenter> presenter_;
  FrameHolders images_;
  SurfaceHandle form_surface_;       // Form1's own drawing surface, behind the view; Cls clears it
  std::optional<int> x_descriptor_;  // the X connection's, where the window is an X window
};

}  // namespace radial
