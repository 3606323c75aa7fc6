// Pictures over SDL surfaces, and the block of memory the frames are decoded into.
#include "window/picture.hpp"

#include <SDL.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "window/errors.hpp"

namespace radial {

const std::uint32_t kPicturePixelFormat = SDL_PIXELFORMAT_RGB888;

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
  return Picture(std::move(surface), nullptr);
}

// ---- The frames' block --------------------------------------------------------------------

namespace {

constexpr std::size_t kBlockBytes = FramePixels::kFrameBytes * kFrameCount;  // 9 MiB
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

}  // namespace

// First touching 9 MiB in 4 KiB pages is 2,304 page faults, which cost about as much as
// decoding itself (more in a virtual machine). So the block is its own mapping, aligned to
// 2 MiB and marked for transparent huge pages: four huge pages and 256 small ones instead.
// It is then prefaulted in one call, cheaper than faulting page by page while decoding.
// Both are advice: a kernel without them gives small pages, faulted as they are written.
// The mapping is exactly the frames' size, so peak memory is what the pixels need.
FramePixels FramePixels::Allocate() {
  const std::size_t reserved = kBlockBytes + kHugePageBytes;
  void* mapped =
      mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) {
    throw StartupError("memory for the decoded frames cannot be had", std::strerror(errno));
  }
  const auto address = reinterpret_cast<std::uintptr_t>(mapped);
  const std::size_t head = (kHugePageBytes - address % kHugePageBytes) % kHugePageBytes;
  auto* block = static_cast<unsigned char*>(mapped) + head;
  if (head > 0) munmap(mapped, head);
  munmap(block + kBlockBytes, reserved - head - kBlockBytes);
  madvise(block, kBlockBytes, MADV_HUGEPAGE);
  madvise(block, kBlockBytes, MADV_POPULATE_WRITE);
  return FramePixels(std::shared_ptr<unsigned char>(
      block, [](unsigned char* pixels) { munmap(pixels, kBlockBytes); }));
}

unsigned char* FramePixels::Frame(int index) const {
  return block_.get() + static_cast<std::size_t>(index) * kFrameBytes;
}

// ---- Pictures -------------------------------------------------------------------------------

Picture Picture::OverFrame(const FramePixels& pixels, int index) {
  SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormatFrom(pixels.Frame(index), kFrameWidth,
                                                           kFrameHeight, 32, FramePixels::kPitch,
                                                           kPicturePixelFormat));
  if (!surface) throw StartupError("a picture over a decoded frame cannot be made", SDL_GetError());
  SDL_SetSurfaceBlendMode(surface.get(), SDL_BLENDMODE_NONE);
  return Picture(std::move(surface), pixels.block());
}

FrameHolders HoldFrames(const FramePixels& pixels) {
  FrameHolders holders;
  for (int index = 0; index < kFrameCount; ++index) {
    holders[static_cast<std::size_t>(index)] = Picture::OverFrame(pixels, index);
  }
  return holders;
}

int Picture::Width() const { return surface_ ? surface_->w : 0; }

int Picture::Height() const { return surface_ ? surface_->h : 0; }

void Picture::ConvertTo(const SDL_PixelFormat& format) {
  if (!surface_ || surface_->format->format == format.format) return;
  SurfaceHandle converted(SDL_ConvertSurface(surface_.get(), &format, 0));
  if (!converted) {
    throw StartupError(
        std::string("a picture cannot be converted to ") + SDL_GetPixelFormatName(format.format),
        SDL_GetError(), "SDL_ConvertSurface");
  }
  SDL_SetSurfaceBlendMode(converted.get(), SDL_BLENDMODE_NONE);
  surface_ = std::move(converted);
  pixels_block_.reset();  // the last picture converted frees the block
}

}  // namespace radial
