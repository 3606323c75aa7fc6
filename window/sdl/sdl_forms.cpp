// The SDL2 forms run time: start-up of the video and the window, the one switch that turns
// SDL events into the view's event procedures, and painting into the window's own surface
// (SDL's plain framebuffer where the driver has one: under X a GL-backed renderer is far
// slower to start, see docs/performance.md; on Wayland, where SDL has none,
// a canvas of the window's pixel size shown through buffers of the program's own,
// wayland_presenter.hpp).
#include "window/sdl/sdl_forms.hpp"

#include <SDL.h>

#include <cassert>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/identity.hpp"
#include "window/errors.hpp"
#include "window/geometry.hpp"
#include "window/scale.hpp"
#include "window/sdl/display.hpp"
#include "window/sdl/quit_signals.hpp"
#include "window/sdl/report.hpp"
#include "window/sdl/scaled_copy.hpp"
#include "window/sdl/x_connection.hpp"
#include "window/sdl/x_events.hpp"
#include "window/sdl/x_resources.hpp"
#include "window/sdl/x_window_manager.hpp"
#include "window/startup_trace.hpp"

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

// A rectangle in view pixels as the client pixels it covers at `scale`.
SDL_Rect Scaled(const SDL_Rect& view_rect, int scale) {
  return {view_rect.x * scale, view_rect.y * scale, view_rect.w * scale, view_rect.h * scale};
}

Uint32 Pixel(const SDL_Surface& surface, Rgb colour) {
  return SDL_MapRGB(surface.format, colour.r, colour.g, colour.b);
}

// The part of the view's inner area that lies in the client area: what a picture can cover.
SDL_Rect VisibleInnerArea(const SDL_Surface& target, int scale) {
  const SDL_Rect inner = Scaled({kInnerLeft, kInnerTop, kInnerWidth, kInnerHeight}, scale);
  const SDL_Rect client{0, 0, target.w, target.h};
  SDL_Rect visible{0, 0, 0, 0};
  SDL_IntersectRect(&inner, &client, &visible);
  return visible;
}

std::string SdlFailure(const char* call) {
  return std::string(call) + " failed: " + SDL_GetError();
}

// A failure's cause, with what libwayland said on the way where it said something.
std::string WithWaylandsWord(const std::string& cause) {
  const std::string message = LastWaylandMessage();
  return message.empty() ? cause : cause + " (libwayland: " + message + ")";
}

// Why there is no display. SDL tries its Wayland driver also where nothing names a Wayland
// display, and libwayland's complaint then (no XDG_RUNTIME_DIR) is beside the point.
std::string NoDisplayCause(const DisplayEnvironment& environment, const std::string& cause) {
  const bool wayland_named =
      (environment.wayland_display != nullptr && *environment.wayland_display != '\0') ||
      (environment.sdl_videodriver != nullptr &&
       std::string_view(environment.sdl_videodriver).find("wayland") != std::string_view::npos);
  return wayland_named ? WithWaylandsWord(cause) : cause;
}

// The frame the desktop will put around the window, as far as it says before the window is
// mapped: the X window manager's own answer (none where no window manager runs); nothing on
// Wayland, where neither the compositor's title bar nor libdecor's says its size beforehand;
// none where the driver has no desktop (the offscreen driver, the console).
std::optional<FrameSize> FrameAroundTheWindow(SDL_Window& window) {
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  if (driver == "x11") return XWindowManagerFrame(window);
  if (driver == "wayland") return std::nullopt;
  return FrameSize{};
}

// The scale the user and the desktop ask for, fitted to the display the window is on with its
// frame. A compositor that scales its output reports its scale as the window's pixels a point,
// and its usable area in points.
int ChosenScale(SDL_Window& window, int point_scale) {
  const std::optional<std::string> xft_dpi = XftDpi(window);
  ScaleSources sources;
  sources.radial_scale = std::getenv("RADIAL_SCALE");
  sources.gdk_scale = std::getenv("GDK_SCALE");
  sources.xft_dpi = xft_dpi ? xft_dpi->c_str() : nullptr;
  if (point_scale > 1) sources.display_scale = point_scale;
  SDL_Rect usable{0, 0, 0, 0};
  const int display = SDL_GetWindowDisplayIndex(&window);
  if (display >= 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0) {
    sources.usable_width = usable.w * point_scale;
    sources.usable_height = usable.h * point_scale;
  }
  // The frame costs round trips to the window manager, and at 1 there is nothing to fit.
  if (AskedScale(sources) > 1) sources.frame = FrameAroundTheWindow(window);
  return ChooseScale(sources);
}

// Whether SDL's high-density window helps: on Wayland it gives the window a pixel size of its
// own, which the view can then be drawn at. SDL 2.26's X11 driver ignores the flag (its
// windows have one pixel a point whatever the density), so X keeps its window as it is.
bool HighDensityWindowHelps() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::string_view(driver) == "wayland";
}

// The window's pixels a point, across and down alike: 1 unless the compositor scales by a
// whole number the designed sizes divide by (more is not expected of SDL 2's Wayland).
int PointScale(SDL_Window& window) {
  int points_wide = 0;
  int points_high = 0;
  int pixels_wide = 0;
  int pixels_high = 0;
  SDL_GetWindowSize(&window, &points_wide, &points_high);
  SDL_GetWindowSizeInPixels(&window, &pixels_wide, &pixels_high);
  if (points_wide <= 0 || points_high <= 0 || pixels_wide % points_wide != 0) return 1;
  const int scale = pixels_wide / points_wide;
  if (scale < 1 || scale > kLargestDesktopScale || pixels_high != points_high * scale ||
      kClientWidth % scale != 0 || kClientHeight % scale != 0) {
    return 1;
  }
  return scale;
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
  if (!form_surface_ ||
      SDL_FillRect(form_surface_.get(), nullptr, Pixel(*form_surface_, kButtonFace)) != 0) {
    throw StartupError("the window's drawing surface cannot be made", SDL_GetError(),
                       form_surface_ ? "SDL_FillRect" : "SDL_CreateRGBSurfaceWithFormat");
  }
  SDL_SetSurfaceBlendMode(form_surface_.get(), SDL_BLENDMODE_NONE);

  // The keyboard focus is the window manager's to give; where none runs, SDL's X11 driver
  // asks for it itself once the window is mapped. Asking again here would override the
  // window manager, and under one that maps its frame later (fluxbox) X refuses the focus to
  // a window not yet viewable (RefusedFocusFilter makes such a refusal harmless).
  ReadRefreshInterval();
  SDL_ShowWindow(window_.get());
  MarkStartup(StartupMark::kWindowShown);
  SDL_StartTextInput();
}

// ---- The services -----------------------------------------------------------------------

void SdlForms::Attached() {
  // Under X the leave notices tell SDL's made-up moves from real ones (window/input.hpp).
  QueueTheWindowSystemsEvents();
}

const IPictureDisp* SdlForms::HolderPicture(int number) {
  const Picture& picture = images_[static_cast<std::size_t>(number - 1)];
  return picture.empty() ? nullptr : &picture;
}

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
  // With no event to fill, SDL leaves the event in its queue for DoEvents.
  return SDL_WaitEventTimeout(nullptr, static_cast<int>(longest.count())) == 1;
}

bool SdlForms::ViewHidden() {
  return (SDL_GetWindowFlags(window_.get()) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
}

void SdlForms::ReadRefreshInterval() {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_.get());
  const bool known = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0;
  SetRefreshInterval(RefreshIntervalOf(known ? mode.refresh_rate : 0));
}

void SdlForms::Cls() {
  if (SDL_FillRect(form_surface_.get(), nullptr, Pixel(*form_surface_, kButtonFace)) != 0) {
    RaiseRunTimeError(SdlFailure("Cls: SDL_FillRect"));
  }
  // The view covers the surface, so nothing visible changes; the next repaint composes it.
  Damage();
}

void SdlForms::RaiseRunTimeError(std::string_view what) {
  ReportRunTimeError(what, window_.get());
  throw RunTimeError(what);
}

// ---- Events -----------------------------------------------------------------------------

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

// ---- Painting ---------------------------------------------------------------------------

// The canvas at the window's size in pixels (a tiling compositor gives the window its tile),
// made anew only when that size changed.
bool SdlForms::FitCanvasToTheWindow() {
  int width = 0;
  int height = 0;
  SDL_GetWindowSizeInPixels(window_.get(), &width, &height);
  if (canvas_ && canvas_->w == width && canvas_->h == height) return true;
  canvas_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888));
  return canvas_ != nullptr;
}

SDL_Surface* SdlForms::Target() {
  if (canvas_) return canvas_.get();
  SDL_Surface* target = SDL_GetWindowSurface(window_.get());
  if (target == nullptr) RaiseRunTimeError(SdlFailure("SDL_GetWindowSurface"));
  return target;
}

// The picture set since the last time, or the whole window where it needs drawing; otherwise,
// on Wayland, a buffer the compositor was not ready for.
void SdlForms::Present() {
  // Nothing goes to a screen that shows nothing of the window; once it is shown again, its
  // exposure repaints it whole.
  if (ViewHidden()) return;
  if (damaged() || PresentDue()) {
    Repaint();
  } else if (presenter_ && !presenter_->ShowWaiting(*canvas_)) {
    RaiseRunTimeError(SdlFailure("the window's buffer"));
  }
}

void SdlForms::Repaint() {
  if (presenter_ && damaged() && !FitCanvasToTheWindow()) {
    RaiseRunTimeError(SdlFailure("SDL_CreateRGBSurfaceWithFormat"));
  }
  SDL_Surface* target = Target();

  const SDL_Rect visible_inner = VisibleInnerArea(*target, scale_);
  const bool whole_window = damaged();
  if (whole_window) DrawView(*target);
  DrawPicture(*target, visible_inner);

  if (presenter_) {
    const SDL_Rect whole{0, 0, target->w, target->h};
    if (!presenter_->Present(*target, whole_window ? whole : visible_inner)) {
      RaiseRunTimeError(SdlFailure("the window's buffer"));
    }
    if (whole_window) MarkStartup(StartupMark::kFirstPaint);
  } else if (whole_window) {
    if (SDL_UpdateWindowSurface(window_.get()) != 0) {
      RaiseRunTimeError(SdlFailure("SDL_UpdateWindowSurface"));
    }
    MarkStartup(StartupMark::kFirstPaint);
  } else {
    // Only the inner area can have changed.
    if (SDL_UpdateWindowSurfaceRects(window_.get(), &visible_inner, 1) != 0) {
      RaiseRunTimeError(SdlFailure("SDL_UpdateWindowSurfaceRects"));
    }
  }
  Presented();
}

// Form1's surface, then the view's sunken edge over it, each view pixel of it scale x scale
// client pixels. A window manager may size the client area
// itself (a tiling one gives a window its tile whatever its size hints say): where Form1's
// surface, made at the designed size, does not reach, the form shows its background colour,
// as Cls leaves the surface.
void SdlForms::DrawView(SDL_Surface& target) {
  SDL_SetClipRect(&target, nullptr);
  if (SDL_FillRect(&target, nullptr, Pixel(target, kButtonFace)) != 0) {
    RaiseRunTimeError(SdlFailure("SDL_FillRect"));
  }
  if (SDL_BlitSurface(form_surface_.get(), nullptr, &target, nullptr) != 0) {
    RaiseRunTimeError(SdlFailure("SDL_BlitSurface"));
  }
  for (const EdgeStroke& stroke : kSunkenEdge) {
    const SDL_Rect rect =
        Scaled({stroke.rect.x, stroke.rect.y, stroke.rect.width, stroke.rect.height}, scale_);
    if (SDL_FillRect(&target, &rect, Pixel(target, stroke.colour)) != 0) {
      RaiseRunTimeError(SdlFailure("SDL_FillRect"));
    }
  }
}

// The inner area: the picture at its own size from the inner top-left corner, clipped to the
// inner area, on the background wherever the picture does not reach. At a scale above 1 each
// picture pixel is copied as a block (scaled_copy.hpp); at 1 it is one plain blit.
void SdlForms::DrawPicture(SDL_Surface& target, const SDL_Rect& visible_inner) {
  const Picture* picture = PictureToShow<Picture>();
  SDL_Surface* picture_surface = picture != nullptr ? picture->surface() : nullptr;

  SDL_SetClipRect(&target, &visible_inner);
  const bool covered = picture_surface != nullptr &&
                       picture_surface->w * scale_ >= visible_inner.w &&
                       picture_surface->h * scale_ >= visible_inner.h;
  if (!covered && SDL_FillRect(&target, nullptr, Pixel(target, kButtonFace)) != 0) {
    SDL_SetClipRect(&target, nullptr);
    RaiseRunTimeError(SdlFailure("SDL_FillRect"));
  }
  if (picture_surface != nullptr && scale_ != 1) {
    if (!CopyScaled(*picture_surface, target, kInnerLeft * scale_, kInnerTop * scale_, scale_,
                    visible_inner)) {
      SDL_SetClipRect(&target, nullptr);
      RaiseRunTimeError(SdlFailure("SDL_LockSurface"));
    }
  } else if (picture_surface != nullptr) {
    SDL_Rect destination{kInnerLeft, kInnerTop, 0, 0};
    if (SDL_BlitSurface(picture_surface, nullptr, &target, &destination) != 0) {
      SDL_SetClipRect(&target, nullptr);
      RaiseRunTimeError(SdlFailure("SDL_BlitSurface"));
    }
  }
  SDL_SetClipRect(&target, nullptr);
}

}  // namespace radial
