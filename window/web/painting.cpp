// Painting Form1 in the page: the form's surface and the view's sunken edge when the whole
// canvas needs drawing, and the frame holder's canvas drawn into the view's inner area in
// blocks of the scale (the drawing itself is page_library.js's).
#include <emscripten.h>

#include <algorithm>

#include "window/geometry.hpp"
#include "window/web/page.hpp"
#include "window/web/page_forms.hpp"

namespace radial {
namespace {

using Rect = ViewRect;

Rect Scaled(const Rect& view_rect, int scale) {
  return {view_rect.x * scale, view_rect.y * scale, view_rect.width * scale,
          view_rect.height * scale};
}

void Fill(const Rect& rect, Rgb colour) {
  radial_page_fill(rect.x, rect.y, rect.width, rect.height, colour.r, colour.g, colour.b);
}

// The part of the view's inner area that lies in the client area, in view pixels: what a
// picture can cover.
constexpr Rect kVisibleInner{kInnerLeft, kInnerTop,
                             std::min(kInnerWidth, kClientWidth - kInnerLeft),
                             std::min(kInnerHeight, kClientHeight - kInnerTop)};

}  // namespace

void PageForms::Cls() {
  // The form's own surface, cleared; on the page nothing covers it again once the program has
  // ended, so the view is gone with it.
  Fill(Scaled({0, 0, kClientWidth, kClientHeight}, scale_), kButtonFace);
  Damage();
}

// The picture the pump found set, where it is not the one on the canvas, or the whole canvas
// where it needs drawing, goes to the canvas in the browser's next animation frame, so at most
// once a frame however often the loop pumps; a hidden page has no animation frames and draws
// nothing until shown.
void PageForms::Present() {
  wanted_ = PictureToShow<PagePicture>();
  if (damaged() || wanted_ != drawn_) radial_page_want_present();
}

void PageForms::PresentInFrame() {
  if (!damaged() && wanted_ == drawn_) return;
  if (damaged()) DrawView();
  DrawPicture(wanted_);
  drawn_ = wanted_;
  Presented();
}

// Form1's surface, then the view's sunken edge over it, as the desktop draws it.
void PageForms::DrawView() {
  Fill(Scaled({0, 0, kClientWidth, kClientHeight}, scale_), kButtonFace);
  for (const EdgeStroke& stroke : kSunkenEdge) Fill(Scaled(stroke.rect, scale_), stroke.colour);
}

// The inner area: the picture at its own size from the inner top-left corner, clipped to the
// inner area, on the background wherever the picture does not reach.
void PageForms::DrawPicture(const PagePicture* picture) {
  const int width = picture != nullptr ? std::min(picture->Width(), kVisibleInner.width) : 0;
  const int height = picture != nullptr ? std::min(picture->Height(), kVisibleInner.height) : 0;
  if (width < kVisibleInner.width || height < kVisibleInner.height) {
    Fill(Scaled(kVisibleInner, scale_), kButtonFace);
  }
  if (picture == nullptr) return;
  const Rect drawn = Scaled({kVisibleInner.x, kVisibleInner.y, width, height}, scale_);
  radial_page_draw_frame(picture->slot, 0, 0, drawn.x, drawn.y, drawn.width, drawn.height, scale_);
}

}  // namespace radial

extern "C" EMSCRIPTEN_KEEPALIVE void radial_page_present(void* forms) {
  static_cast<radial::PageForms*>(forms)->PresentInFrame();
}
