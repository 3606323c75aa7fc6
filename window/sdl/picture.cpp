// Pictures over SDL surfaces.
#include "window/sdl/picture.hpp"

#include <SDL.h>

#include <cassert>
#include <cstdint>
#include <string>

#include "window/errors.hpp"

namespace radial {

const std::uint32_t kPicturePixelFormat = SDL_PIXELFORMAT_RGB888;
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
// On a little-endian machine a 0x00RRGGBB pixel lies in memory as the bytes B, G, R, then the
// unused one; on a big-endian one as the unused byte, then R, G, B.
const PixelLayout kPictureLayout = PixelLayout::kBgrx;
#else
const PixelLayout kPictureLayout = PixelLayout::kXrgb;
#endif

void SurfaceDeleter::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }

Picture Picture::Blank(int width, int height) {
  SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kPicturePixelFormat));
  if (!surface) {
    throw StartupError("a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                           " pixels cannot be made",
                       SDL_GetError(), "SDL_CreateRGBSurfaceWithFormat");
  }
  // Showing copies the pixels as they are: no blending, whatever the format's alpha.
  SDL_SetSurfaceBlendMode(surface.get(), SDL_BLENDMODE_NONE);
  // No shared block: SDL allocated these pixels for the surface itself.
  return Picture(std::move(surface), nullptr);
}

// ---- Pictures -------------------------------------------------------------------------------

Picture Picture::OverFrame(const FramePixels& pixels, int index) {
  // The surface is laid over the decoded frame's bytes without copying them, its rows
  // FramePixels::kPitch bytes apart.
  SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormatFrom(pixels.Frame(index), kFrameWidth,
                                                           kFrameHeight, 32, FramePixels::kPitch,
                                                           kPicturePixelFormat));
  if (!surface) throw StartupError("a picture over a decoded frame cannot be made", SDL_GetError());
  SDL_SetSurfaceBlendMode(surface.get(), SDL_BLENDMODE_NONE);
  // Sharing the block keeps the decoded pixels alive for as long as any picture still points into
  // them.
  return Picture(std::move(surface), pixels.block());
}

FrameHolders HoldFrames(const FramePixels& pixels) {
  // The bytes are read as kPicturePixelFormat with no conversion, so the frames must have been
  // decoded in that layout.
  assert(pixels.layout() == kPictureLayout && "frames decoded for SDL's pictures");
  FrameHolders holders;
  for (int index = 0; index < kFrameCount; ++index) {
    holders[static_cast<std::size_t>(index)] = Picture::OverFrame(pixels, index);
  }
  return holders;
}

FrameHolders DecodeFrames(std::span<const EmbeddedFrame, kFrameCount> frames) {
  // Decoding in kPictureLayout is what lets HoldFrames' layout check pass.
  return HoldFrames(DecodeFramePixels(frames, kPictureLayout));
}

// An empty holder reports a size of 0 x 0.
int Picture::Width() const { return surface_ ? surface_->w : 0; }

int Picture::Height() const { return surface_ ? surface_->h : 0; }

void Picture::ConvertTo(const SDL_PixelFormat& format) {
  if (!surface_ || surface_->format->format == format.format) return;
  SurfaceHandle converted(SDL_ConvertSurface(surface_.get(), &format, 0));
  // On failure the picture keeps its old surface and its share of the block.
  if (!converted) {
    throw StartupError(
        std::string("a picture cannot be converted to ") + SDL_GetPixelFormatName(format.format),
        SDL_GetError(), "SDL_ConvertSurface");
  }
  SDL_SetSurfaceBlendMode(converted.get(), SDL_BLENDMODE_NONE);
  // The converted surface owns its own pixels, so the old one, which pointed into the block, is
  // freed before this picture's share of the block is dropped.
  surface_ = std::move(converted);
  pixels_block_.reset();  // the last picture converted frees the block
}

}  // namespace radial
