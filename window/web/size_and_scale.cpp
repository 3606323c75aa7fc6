// The page's canvas fitted to the room the page gives it: the scale the page's density, width
// and height allow (window/scale.hpp), the canvas's backing store the client area at that scale.
#include "window/geometry.hpp"
#include "window/scale.hpp"
#include "window/web/page.hpp"
#include "window/web/page_forms.hpp"

namespace radial {

void PageForms::Fit() {
  const FittedView fitted =
      FitView(radial_page_density(), radial_page_usable_width(), radial_page_usable_height());
  scale_ = fitted.scale;
  radial_page_size(kClientWidth * scale_, kClientHeight * scale_, fitted.width);
  Damage();
}

}  // namespace radial
