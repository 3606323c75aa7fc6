// The SDL2 forms run time: start-up of the video and the window, the one switch that turns
// SDL events into the view's event procedures, and painting into the window's own surface
// (no renderer: under X a GL-backed renderer takes 50 to 100 ms to start, the window's own
// surface well under a millisecond).
#include "window/sdl_forms.hpp"

#include <SDL.h>

#include <cassert>
#include <cstdlib>
#include <optional>
#include <string>

#include "window/display.hpp"
#include "window/errors.hpp"
#include "window/geometry.hpp"

namespace radial {
namespace {

// KeyPress codes of the keys that type no text.
std::optional<std::int16_t> ControlKeyCode(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE: return 27;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 13;
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    default: return std::nullopt;
  }
}

// The forms run time's mouse-button state: left 1, right 2, middle 4.
std::int16_t ButtonState(Uint32 sdl_buttons) {
  std::int16_t state = 0;
  if (sdl_buttons & SDL_BUTTON_LMASK) state |= 1;
  if (sdl_buttons & SDL_BUTTON_RMASK) state |= 2;
  if (sdl_buttons & SDL_BUTTON_MMASK) state |= 4;
  return state;
}

// The forms run time's shift state: Shift 1, Ctrl 2, Alt 4.
std::int16_t ShiftState(SDL_Keymod modifiers) {
  std::int16_t state = 0;
  if (modifiers & KMOD_SHIFT) state |= 1;
  if (modifiers & KMOD_CTRL) state |= 2;
  if (modifiers & KMOD_ALT) state |= 4;
  return state;
}

// The part of the frame view inside the client area: clicks count there.
bool OverView(int client_x, int client_y) {
  return client_x >= 0 && client_x < kViewWidth && client_x < kClientWidth && client_y >= 0 &&
         client_y < kViewHeight && client_y < kClientHeight;
}

Uint32 Pixel(const SDL_Surface& surface, Rgb colour) {
  return SDL_MapRGB(surface.format, colour.r, colour.g, colour.b);
}

// The part of the view's inner area that lies in the client area: what a picture can cover.
SDL_Rect VisibleInnerArea(const SDL_Surface& target) {
  const SDL_Rect inner{kInnerLeft, kInnerTop, kInnerWidth, kInnerHeight};
  const SDL_Rect client{0, 0, target.w, target.h};
  SDL_Rect visible{0, 0, 0, 0};
  SDL_IntersectRect(&inner, &client, &visible);
  return visible;
}

std::string SdlFailure(const char* call) { return std::string(call) + " failed: " + SDL_GetError(); }

// Two things SDL 2 starts on X cost more than the window itself, and the frame view needs
// neither; SDL has no hint for them, so start-up sets what Xlib and libdbus read instead,
// unless the user has set it already:
// - XCOMPOSEFILE: the input method's compose table is left empty instead of parsing the
//   locale's (thousands of lines, about 9 ms). Every single key's character still arrives
//   as text, "+", "-", "/" and "*" from the keypad and with Shift included; only multi-key
//   compose sequences are gone, and the view takes no character that needs one.
// - DBUS_SESSION_BUS_ADDRESS, set only when there is no session bus: SDL_Init connects to
//   the bus, and without an address libdbus forks dbus-launch to start one (a few ms, and a
//   daemon left behind where dbus-launch is installed). An address of no known kind fails
//   at once. With a session bus, as on a desktop, nothing changes.
void SkipUnneededDesktopServices() {
  constexpr int kKeepUsersValue = 0;
  setenv("XCOMPOSEFILE", "/dev/null", kKeepUsersValue);
  setenv("DBUS_SESSION_BUS_ADDRESS", "radial-no-session-bus:", kKeepUsersValue);
}

}  // namespace

// ---- Video ------------------------------------------------------------------------------

SdlVideo::SdlVideo() {
  // The window surface must be SDL's plain framebuffer: left to itself SDL backs it with a
  // GL renderer, which costs more to start than everything else together.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SkipUnneededDesktopServices();

  const DisplayEnvironment environment{std::getenv("SDL_VIDEODRIVER"), std::getenv("DISPLAY"),
                                       std::getenv("WAYLAND_DISPLAY")};
  if (const auto cause = NoDisplayBeforeStart(environment)) {
    throw StartupError("no display", *cause);
  }
  // Only video (and with it events): no audio, joystick or timer to start.
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    const std::string sdl_error = SDL_GetError();
    SDL_Quit();
    throw StartupError("no display", *NoDisplayVerdict(environment, nullptr, sdl_error));
  }
  if (const auto cause = NoDisplayVerdict(environment, SDL_GetCurrentVideoDriver(), {})) {
    SDL_Quit();
    throw StartupError("no display", *cause);
  }
}

SdlVideo::~SdlVideo() { SDL_Quit(); }

void WindowDeleter::operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }

// ---- Building Form1 ---------------------------------------------------------------------

SdlForms::SdlForms(FrameHolders images) : images_(std::move(images)) {
  window_.reset(SDL_CreateWindow(kCaption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 kClientWidth, kClientHeight, SDL_WINDOW_SHOWN));
  if (!window_) throw StartupError("the window cannot be made", SDL_GetError());

  SDL_Surface* window_surface = SDL_GetWindowSurface(window_.get());
  if (window_surface == nullptr) {
    throw StartupError("the window's surface cannot be made", SDL_GetError());
  }
  // Once, so that every later showing is one plain copy.
  for (Picture& picture : images_) picture.ConvertTo(*window_surface->format);

  form_surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, kClientWidth, kClientHeight, 32,
                                                     window_surface->format->format));
  if (!form_surface_ ||
      SDL_FillRect(form_surface_.get(), nullptr, Pixel(*form_surface_, kButtonFace)) != 0) {
    throw StartupError("the window's drawing surface cannot be made", SDL_GetError());
  }
  SDL_SetSurfaceBlendMode(form_surface_.get(), SDL_BLENDMODE_NONE);

  // The view has the keyboard focus from the start: typed characters reach KeyPress, also
  // where no window manager hands the focus over.
  SDL_SetWindowInputFocus(window_.get());
  SDL_StartTextInput();
}

// ---- The services -----------------------------------------------------------------------

void SdlForms::Attach(FormEvents& events) { events_ = &events; }

const IPictureDisp& SdlForms::ImagePicture(int number) {
  if (number < 1 || number > kFrameCount) {
    RaiseRunTimeError("there is no frame holder Image" + std::to_string(number));
  }
  const Picture& picture = images_[static_cast<std::size_t>(number - 1)];
  if (picture.empty()) {
    RaiseRunTimeError("frame holder Image" + std::to_string(number) + " carries no picture");
  }
  return picture;
}

void SdlForms::SetPicture(const IPictureDisp* picture) { picture_ = picture; }

void SdlForms::DoEvents() {
  assert(events_ != nullptr && "the event procedures are attached before the first pump");
  SDL_Event event;
  while (SDL_PollEvent(&event)) Dispatch(event);
  if (window_damaged_ || picture_ != painted_) Repaint();
}

void SdlForms::GatherEvents() { SDL_PumpEvents(); }

void SdlForms::Cls() {
  if (SDL_FillRect(form_surface_.get(), nullptr, Pixel(*form_surface_, kButtonFace)) != 0) {
    RaiseRunTimeError(SdlFailure("Cls: SDL_FillRect"));
  }
  // The view covers the surface, so nothing visible changes; the next repaint composes it.
  window_damaged_ = true;
}

void SdlForms::End() { throw ProgramEnded{}; }

void SdlForms::RaiseRunTimeError(std::string_view what) {
  ReportRunTimeError(what, window_.get());
  throw RunTimeError(what);
}

// ---- Events -----------------------------------------------------------------------------

void SdlForms::Dispatch(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:  // also SIGINT and SIGTERM, through SDL's signal handlers
      Cls();
      End();
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        Cls();
        End();
      }
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SHOWN ||
          event.window.event == SDL_WINDOWEVENT_RESTORED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        window_damaged_ = true;
      }
      break;
    case SDL_TEXTINPUT: {
      TypedText text(event.text.text);
      while (const auto code = text.NextKeyCode()) events_->Picture1_KeyPress(*code);
      break;
    }
    case SDL_KEYDOWN:  // repeats included, as the system sends them
      if (const auto code = ControlKeyCode(event.key.keysym.sym)) events_->Picture1_KeyPress(*code);
      break;
    case SDL_MOUSEMOTION: {
      const ViewPoint point = ToViewUnits(event.motion.x, event.motion.y);
      events_->Picture1_MouseMove(ButtonState(event.motion.state), ShiftState(SDL_GetModState()),
                                  point.X, point.Y);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) Act(click_pairing_.Press(event.button.clicks));
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT) {
        Act(click_pairing_.Release(OverView(event.button.x, event.button.y)));
      }
      break;
    default:
      break;
  }
}

void SdlForms::Act(ClickAction action) {
  if (action == ClickAction::kClick) events_->Picture1_Click();
  if (action == ClickAction::kDblClick) events_->Picture1_DblClick();
}

// ---- Painting ---------------------------------------------------------------------------

void SdlForms::Repaint() {
  SDL_Surface* target = SDL_GetWindowSurface(window_.get());
  if (target == nullptr) RaiseRunTimeError(SdlFailure("SDL_GetWindowSurface"));

  const SDL_Rect visible_inner = VisibleInnerArea(*target);
  const bool whole_window = window_damaged_;
  if (whole_window) DrawView(*target);
  DrawPicture(*target, visible_inner);

  if (whole_window) {
    if (SDL_UpdateWindowSurface(window_.get()) != 0) {
      RaiseRunTimeError(SdlFailure("SDL_UpdateWindowSurface"));
    }
  } else {
    // Only the inner area can have changed.
    if (SDL_UpdateWindowSurfaceRects(window_.get(), &visible_inner, 1) != 0) {
      RaiseRunTimeError(SdlFailure("SDL_UpdateWindowSurfaceRects"));
    }
  }
  window_damaged_ = false;
  painted_ = picture_;
}

// Form1's surface, then the view's sunken edge over it: each of the two lines is drawn top
// and left first, then bottom and right over the corners, as the classic edge is.
void SdlForms::DrawView(SDL_Surface& target) {
  SDL_SetClipRect(&target, nullptr);
  if (SDL_BlitSurface(form_surface_.get(), nullptr, &target, nullptr) != 0) {
    RaiseRunTimeError(SdlFailure("SDL_BlitSurface"));
  }
  struct Line {
    int inset;
    Rgb top_left;
    Rgb bottom_right;
  };
  constexpr Line kLines[] = {{0, kEdgeOuterTopLeft, kEdgeOuterBottomRight},
                             {1, kEdgeInnerTopLeft, kEdgeInnerBottomRight}};
  for (const Line& line : kLines) {
    const int left = line.inset;
    const int top = line.inset;
    const int right = kViewWidth - 1 - line.inset;
    const int bottom = kViewHeight - 1 - line.inset;
    const SDL_Rect top_side{left, top, right - left, 1};
    const SDL_Rect left_side{left, top, 1, bottom - top};
    const SDL_Rect bottom_side{left, bottom, right - left + 1, 1};
    const SDL_Rect right_side{right, top, 1, bottom - top + 1};
    const Uint32 top_left = Pixel(target, line.top_left);
    const Uint32 bottom_right = Pixel(target, line.bottom_right);
    if (SDL_FillRect(&target, &top_side, top_left) != 0 ||
        SDL_FillRect(&target, &left_side, top_left) != 0 ||
        SDL_FillRect(&target, &bottom_side, bottom_right) != 0 ||
        SDL_FillRect(&target, &right_side, bottom_right) != 0) {
      RaiseRunTimeError(SdlFailure("SDL_FillRect"));
    }
  }
}

// The inner area: the picture at its own size from the inner top-left corner, clipped to the
// inner area, on the background wherever the picture does not reach.
void SdlForms::DrawPicture(SDL_Surface& target, const SDL_Rect& visible_inner) {
  SDL_Surface* picture_surface = nullptr;
  if (picture_ != nullptr) {
    const auto* picture = dynamic_cast<const Picture*>(picture_);
    if (picture == nullptr || picture->empty()) {
      RaiseRunTimeError("the view's picture was not made by this window");
    }
    picture_surface = picture->surface();
  }

  SDL_SetClipRect(&target, &visible_inner);
  const bool covered = picture_surface != nullptr &&
                       picture_surface->w >= visible_inner.w &&
                       picture_surface->h >= visible_inner.h;
  if (!covered && SDL_FillRect(&target, nullptr, Pixel(target, kButtonFace)) != 0) {
    SDL_SetClipRect(&target, nullptr);
    RaiseRunTimeError(SdlFailure("SDL_FillRect"));
  }
  if (picture_surface != nullptr) {
    SDL_Rect destination{kInnerLeft, kInnerTop, 0, 0};
    if (SDL_BlitSurface(picture_surface, nullptr, &target, &destination) != 0) {
      SDL_SetClipRect(&target, nullptr);
      RaiseRunTimeError(SdlFailure("SDL_BlitSurface"));
    }
  }
  SDL_SetClipRect(&target, nullptr);
}

}  // namespace radial
