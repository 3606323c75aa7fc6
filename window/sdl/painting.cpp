// Painting Form1 over SDL: the form's surface and the view's sunken edge when the whole window
// needs drawing, the picture into the view's inner area, each view pixel a block at the
// window's scale, and the result put on the screen (Present): SDL's window surface, or on
// Wayland the canvas through the presenter's buffers.
#include <SDL.h>

#include "window/errors.hpp"
#include "window/geometry.hpp"
#include "window/sdl/picture.hpp"
#include "window/sdl/report.hpp"
#include "window/sdl/scaled_copy.hpp"
#include "window/sdl/sdl_forms.hpp"
#include "window/startup_trace.hpp"

namespace radial {
namespace {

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

}  // namespace

void SdlForms::Cls() {
  if (SDL_FillRect(form_surface_.get(), nullptr, Pixel(*form_surface_, kButtonFace)) != 0) {
    RaiseRunTimeError(SdlFailure("Cls: SDL_FillRect"));
  }
  // The view covers the surface, so nothing visible changes; the next repaint composes it.
  Damage();
}

SDL_Surface* SdlForms::Target() {
  if (canvas_) return canvas_.get();
  SDL_Surface* target = SDL_GetWindowSurface(window_.get());
  if (target == nullptr) RaiseRunTimeError(SdlFailure("SDL_GetWindowSurface"));
  return target;
}

void SdlForms::ReadRefreshInterval() {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_.get());
  const bool known = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0;
  SetRefreshInterval(RefreshIntervalOf(known ? mode.refresh_rate : 0));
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
