// The pictures the frame holders carry: decoded frames held as SDL surfaces in the window
// surface's pixel format, so showing one is a single blit. Also the owning handle for SDL
// surfaces.
#pragma once

#include <array>
#include <memory>

#include "player/forms.hpp"
#include "window/geometry.hpp"

struct SDL_Surface;
struct SDL_PixelFormat;

namespace radial {

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const;
};
using SurfaceHandle = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The format pictures are decoded into: 32-bit pixels 0x00RRGGBB, what SDL calls RGB888 and
// what an X11 window surface of depth 24 uses. A window surface of another format gets the
// pictures converted once, when the window is built (SdlForms).
extern const std::uint32_t kPicturePixelFormat;

class Picture final : public IPictureDisp {
 public:
  Picture() = default;  // empty: a holder without a picture
  // A picture of the given size in kPicturePixelFormat, its pixels undefined. Throws
  // StartupError when SDL cannot make it.
  static Picture Blank(int width, int height);

  int Width() const override;
  int Height() const override;
  bool empty() const { return surface_ == nullptr; }
  SDL_Surface* surface() const { return surface_.get(); }

  // Converts the pixels to `format`, once at start-up; the picture keeps its identity, so
  // references to it stay valid. Throws StartupError when SDL cannot convert.
  void ConvertTo(const SDL_PixelFormat& format);

 private:
  explicit Picture(SurfaceHandle surface) : surface_(std::move(surface)) {}
  SurfaceHandle surface_;
};

// The frame holders Image1 to Image12: frame j in element j, carried by holder j + 1.
using FrameHolders = std::array<Picture, kFrameCount>;

}  // namespace radial
