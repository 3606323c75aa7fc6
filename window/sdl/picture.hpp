// The pictures the frame holders carry: decoded frames held as SDL surfaces in the window
// surface's pixel format, so showing one is a single blit. Also the owning handle for SDL
// surfaces.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "frames/frame_set.hpp"
#include "player/forms.hpp"
#include "window/frame_pixels.hpp"
#include "window/geometry.hpp"

struct SDL_Surface;
struct SDL_PixelFormat;

namespace radial {

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const;
};
using SurfaceHandle = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The format pictures are decoded into: 32-bit pixels 0x00RRGGBB, what SDL calls RGB888 and
// what an X11 window surface of depth 24 uses; kPictureLayout is how those pixels lie in
// memory. A window surface of another format gets the pictures converted once, when the
// window is built (SdlForms).
extern const std::uint32_t kPicturePixelFormat;
extern const PixelLayout kPictureLayout;

class Picture final : public IPictureDisp {
 public:
  Picture() = default;  // empty: a holder without a picture
  // A picture of the given size in kPicturePixelFormat, its pixels undefined. Throws
  // StartupError when SDL cannot make it.
  static Picture Blank(int width, int height);
  // Frame `index` of `pixels` as a picture of the frame size that shares the block. Throws
  // StartupError when SDL cannot make it.
  static Picture OverFrame(const FramePixels& pixels, int index);

  int Width() const override;
  int Height() const override;
  bool empty() const { return surface_ == nullptr; }
  SDL_Surface* surface() const { return surface_.get(); }

  // Converts the pixels to `format`, once at start-up; the picture keeps its identity, so
  // references to it stay valid. Throws StartupError when SDL cannot convert.
  void ConvertTo(const SDL_PixelFormat& format);

 private:
  Picture(SurfaceHandle surface, std::shared_ptr<unsigned char> pixels_block)
      : pixels_block_(std::move(pixels_block)), surface_(std::move(surface)) {}
  std::shared_ptr<unsigned char> pixels_block_;  // empty when the surface owns its pixels
  SurfaceHandle surface_;                        // released before the block it may point into
};

// The frame holders Image1 to Image12: frame j in element j, carried by holder j + 1.
using FrameHolders = std::array<Picture, kFrameCount>;

// The twelve frame holders over the twelve frames of `pixels`, decoded in kPictureLayout.
// Throws StartupError.
FrameHolders HoldFrames(const FramePixels& pixels);

// The frame set decoded on the calling thread, held by the twelve frame holders.
FrameHolders DecodeFrames(std::span<const EmbeddedFrame, kFrameCount> frames);

}  // namespace radial
