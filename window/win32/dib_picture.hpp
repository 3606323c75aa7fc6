// The pictures the frame holders carry on Windows: frames of the decoded block, whose BGRX
// bytes are exactly a top-down 32-bit DIB's, so showing one is one SetDIBitsToDevice (or
// StretchDIBits at a scale) straight from the block.
#pragma once

#include <windows.h>

#include <array>
#include <memory>

#include "player/forms.hpp"
#include "window/frame_pixels.hpp"
#include "window/geometry.hpp"

namespace radial {

class DibPicture final : public IPictureDisp {
 public:
  DibPicture() = default;  // empty: a holder without a picture
  // Frame `index` of `pixels`, decoded in PixelLayout::kBgrx; shares the block.
  DibPicture(const FramePixels& pixels, int index);

  int Width() const override { return kFrameWidth; }
  int Height() const override { return kFrameHeight; }
  bool empty() const { return bits_ == nullptr; }
  const unsigned char* bits() const { return bits_; }

 private:
  std::shared_ptr<unsigned char> block_;
  const unsigned char* bits_ = nullptr;
};

// Image1 to Image12: frame j in element j.
using DibFrameHolders = std::array<DibPicture, kFrameCount>;
DibFrameHolders HoldFrames(const FramePixels& pixels);

// How every frame's bits lie: 512 x 384, top-down (a negative height), 32 bits a pixel.
BITMAPINFO FrameBitmapInfo();

}  // namespace radial
