// Form1 built over SDL2: SDL's video started on a display that can be seen, the window made
// at its size and scale (size_and_scale.hpp) with its icon and the surface it is drawn on
// (SDL's plain framebuffer where the driver has one: under X a GL-backed renderer is far slower
// to start, see docs/performance.md; on Wayland, where SDL has none, a canvas of the window's
// pixel size shown through buffers of the program's own, wayland_presenter.hpp), the frame
// holders filled, and the window shown. Its events are events.cpp's, its painting
// painting.cpp's.
#include "window/sdl/sdl_forms.hpp"

#include <SDL.h>

#include <cassert>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "data/identity.hpp"
#include "window/errors.hpp"
#include "window/geometry.hpp"
#include "window/sdl/display.hpp"
#include "window/sdl/report.hpp"
#include "window/sdl/size_and_scale.hpp"
#include "window/sdl/x_connection.hpp"
#include "window/sdl/x_events.hpp"
#include "window/sdl/x_window_manager.hpp"
#include "window/startup_trace.hpp"

namespace radial {
namespace {

// Why there is no display. SDL tries its Wayland driver also where nothing names a Wayland
// display, and libwayland's complaint then (no XDG_RUNTIME_DIR) is beside the point.
std::string NoDisplayCause(const DisplayEnvironment& environment, const std::string& cause) {
  const bool wayland_named =
      (environment.wayland_display != nullptr && *environment.wayland_display != '\0') ||
      (environment.sdl_videodriver != nullptr &&
       std::string_view(environment.sdl_videodriver).find("wayland") != std::string_view::npos);
  return wayland_named ? WithWaylandsWord(cause) : cause;
}

// The icon task bars and window switchers show. Its pixels are compiled in, already decoded;
// SDL copies them into the window, so the surface only borrows them.
void SetTheWindowIcon(SDL_Window& window) {
  const WindowIcon icon = EmbeddedWindowIcon();
  SurfaceHandle surface(
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(icon.rgba.data()), icon.width,
                                         icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32));
  if (!surface) {
    throw StartupError("the window's icon cannot be made", SDL_GetError(),
                       "SDL_CreateRGBSurfaceWithFormatFrom");
  }
  SDL_SetWindowIcon(&window, surface.get());
}

// How the window surface is backed, chosen once the window is made (SDL reads the hint at the
// first SDL_GetWindowSurface, and only then). Where the plain framebuffer fits (display.hpp)
// it is that: left to itself SDL backs the surface with an OpenGL renderer, which under X
// costs more to start than everything else together (docs/performance.md), and shows a frame
// slower. Elsewhere SDL's accelerated surface is the only one SDL offers: SDL's renderer with
// one streaming texture (on the console, and under X on a screen 10 bits a channel deep, which
// SDL's plain framebuffer has no pixel format for; Wayland's window is shown through the
// program's own buffers instead). A value the user put in SDL_FRAMEBUFFER_ACCELERATION wins
// over both. Gives whether SDL knows the window's pixel format.
bool ChooseWindowSurface(SDL_Window& window) {
  const bool format_known = SDL_GetWindowPixelFormat(&window) != SDL_PIXELFORMAT_UNKNOWN;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION,
              PlainFramebufferFits(SDL_GetCurrentVideoDriver(), format_known) ? "0" : "1");
  return format_known;
}

// Why the window's surface cannot be made, once SDL_GetWindowSurface failed.
std::string WindowSurfaceFailureCause(SDL_Window& window, bool format_known) {
  const std::string sdl_error = SDL_GetError();
  return WindowSurfaceFailure(format_known, format_known ? std::nullopt : XWindowDepth(window),
                              sdl_error);
}

}  // namespace

// ---- Video ------------------------------------------------------------------------------

SdlVideo::SdlVideo() {
  // A click on the window while another window has the focus is a click like any other.
  // SDL's X11 layer would drop a left press that comes within 10 ms of the window taking
  // the focus, and as it stamps both when the pump reads them, the press that gave the
  // focus would always be lost: a double-click on an inactive window would be one Click.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // On Wayland, libdecor from the start. Without it SDL 2.26 asks the compositor to decorate
  // the window, and where the compositor answers that the client should (cage), SDL tears
  // the window down to change to libdecor and, the window being hidden while it is shown,
  // never maps it again. Through libdecor the window also gets its size as its smallest and
  // largest (SDL sends them only there), so that a tiling compositor (sway) floats it at its
  // size instead of tiling it. libdecor still lets a compositor that decorates windows do
  // so. A user's own SDL_VIDEO_WAYLAND_PREFER_LIBDECOR wins.
  SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_PREFER_LIBDECOR, "1");

  const DisplayEnvironment environment{std::getenv("SDL_VIDEODRIVER"), std::getenv("DISPLAY"),
                                       std::getenv("WAYLAND_DISPLAY")};
  if (const auto cause = NoDisplayBeforeStart(environment)) {
    throw StartupError("no display", *cause);
  }
  KeepWaylandMessages();
  // Only video (and with it events): no audio, joystick or timer to start.
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    const std::string sdl_error = SDL_GetError();
    SDL_Quit();
    throw StartupError(
        "no display",
        NoDisplayCause(environment, *NoDisplayVerdict(environment, nullptr, sdl_error)));
  }
  MarkStartup(StartupMark::kVideoStarted);
  if (const auto cause = NoDisplayVerdict(environment, SDL_GetCurrentVideoDriver(), {})) {
    SDL_Quit();
    throw StartupError("no display", NoDisplayCause(environment, *cause));
  }
  if (std::string_view(SDL_GetCurrentVideoDriver()) == "x11") {
    refused_focus_filter_.emplace();
    server_loss_handler_.emplace();
  }
}

SdlVideo::~SdlVideo() {
  // SDL's and Xlib's own handlers back before SDL's X connection closes.
  server_loss_handler_.reset();
  refused_focus_filter_.reset();
  SDL_Quit();
}

void WindowDeleter::operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }

// ---- Building Form1 ---------------------------------------------------------------------

SdlForms::SdlForms(FrameHolders images, std::optional<int> scale)
    : SdlForms([&images] { return std::move(images); }, scale) {}

SdlForms::SdlForms(const FrameSource& take_images, std::optional<int> scale) {
  assert((!scale || *scale >= 1) && "a scale is a whole number of at least 1");
  // Hidden until the frames are in, so that a frame that fails ends start-up with nothing
  // shown; and until it has its size, since the desktop's density is read on SDL's own X
  // connection, which comes with the first window.
  const Uint32 density = HighDensityWindowHelps() ? SDL_WINDOW_ALLOW_HIGHDPI : 0;
  window_.reset(SDL_CreateWindow(kCaption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 kClientWidth, kClientHeight, SDL_WINDOW_HIDDEN | density));
  if (!window_) throw StartupError("the window cannot be made", SDL_GetError(), "SDL_CreateWindow");
  SetTheWindowIcon(*window_);
  if (density != 0) point_scale_ = PointScale(*window_);
  scale_ = scale ? *scale : ChosenScale(*window_, point_scale_);
  if (scale_ != point_scale_) {
    SDL_SetWindowSize(window_.get(), kClientWidth * scale_ / point_scale_,
                      kClientHeight * scale_ / point_scale_);
    SDL_SetWindowPosition(window_.get(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }

  SDL_Surface* window_surface = nullptr;
  presenter_ = WaylandPresenter::For(*window_);
  if (presenter_) {
    if (!FitCanvasToTheWindow()) {
      throw StartupError("the window's surface cannot be made", SDL_GetError(),
                         "SDL_CreateRGBSurfaceWithFormat");
    }
    window_surface = canvas_.get();
  } else {
    const bool format_known = ChooseWindowSurface(*window_);
    window_surface = SDL_GetWindowSurface(window_.get());
    if (window_surface == nullptr) {
      throw StartupError("the window's surface cannot be made",
                         WindowSurfaceFailureCause(*window_, format_known), "SDL_GetWindowSurface");
    }
  }
  MarkStartup(StartupMark::kWindowBuilt);
  images_ = take_images();
  MarkStartup(StartupMark::kFramesHandedOver);
  // Once, so that every later showing is one plain copy; nothing to do where the window's
  // format is the one the frames were decoded into.
  for (Picture& picture : images_) picture.ConvertTo(*window_surface->format);

  form_surface_.reset(SDL_CreateRGBSurfaceWithFormat(
      0, kClientWidth * scale_, kClientHeight * scale_, 32, window_surface->format->format));
  if (!form_surface_ || SDL_FillRect(form_surface_.get(), nullptr,
                                     SDL_MapRGB(form_surface_->format, kButtonFace.r, kButtonFace.g,
                                                kButtonFace.b)) != 0) {
    throw StartupError("the window's drawing surface cannot be made", SDL_GetError(),
                       form_surface_ ? "SDL_FillRect" : "SDL_CreateRGBSurfaceWithFormat");
  }
  SDL_SetSurfaceBlendMode(form_surface_.get(), SDL_BLENDMODE_NONE);

  // The keyboard focus is the window manager's to give; where none runs, SDL's X11 driver
  // asks for it itself once the window is mapped. Asking again here would override the
  // window manager, and under one that maps its frame later (fluxbox) X refuses the focus to
  // a window not yet viewable (RefusedFocusFilter makes such a refusal harmless).
  ReadRefreshInterval();
  x_descriptor_ = XConnectionDescriptor(*window_);
  SDL_ShowWindow(window_.get());
  MarkStartup(StartupMark::kWindowShown);
  SDL_StartTextInput();
}

// ---- The frame holders and the failures -------------------------------------------------

void SdlForms::Attached() {
  // Under X the leave notices tell SDL's made-up moves from real ones (window/input.hpp).
  QueueTheWindowSystemsEvents();
}

const IPictureDisp* SdlForms::HolderPicture(int number) { return Carried(images_, number); }

void SdlForms::RaiseRunTimeError(std::string_view what) {
  ReportRunTimeError(what, window_.get());
  throw RunTimeError(what);
}

}  // namespace radial
