// Frames of the decoded block as DIB pictures.
#include "window/win32/dib_picture.hpp"

#include <cassert>

namespace radial {

DibPicture::DibPicture(const FramePixels& pixels, int index)
    : block_(pixels.block()), bits_(pixels.Frame(index)) {
  assert(pixels.layout() == PixelLayout::kBgrx && "a DIB's bytes are B, G, R, unused");
}

DibFrameHolders HoldFrames(const FramePixels& pixels) {
  DibFrameHolders holders;
  for (int index = 0; index < kFrameCount; ++index) {
    holders[static_cast<std::size_t>(index)] = DibPicture(pixels, index);
  }
  return holders;
}

BITMAPINFO FrameBitmapInfo() {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kFrameWidth;
  info.bmiHeader.biHeight = -kFrameHeight;  // top-down, as the rows lie in the block
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

}  // namespace radial
