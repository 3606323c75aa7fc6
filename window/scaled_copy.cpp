// The scaled copy: one row of blocks built pixel by pixel, its other scale - 1 rows copied
// from it whole.
#include "window/scaled_copy.hpp"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <cstring>

namespace radial {
namespace {

// Locks a surface that needs it for the life of the object.
class SurfaceLock {
 public:
  explicit SurfaceLock(SDL_Surface& surface)
      : surface_(surface), locked_(!SDL_MUSTLOCK(&surface) || SDL_LockSurface(&surface) == 0) {}
  ~SurfaceLock() {
    if (locked_ && SDL_MUSTLOCK(&surface_)) SDL_UnlockSurface(&surface_);
  }
  SurfaceLock(const SurfaceLock&) = delete;
  SurfaceLock& operator=(const SurfaceLock&) = delete;
  bool locked() const { return locked_; }

 private:
  SDL_Surface& surface_;
  bool locked_;
};

Uint32* RowOf(SDL_Surface& surface, int y) {
  return reinterpret_cast<Uint32*>(static_cast<unsigned char*>(surface.pixels) +
                                   static_cast<std::ptrdiff_t>(y) * surface.pitch);
}

}  // namespace

bool CopyScaled(SDL_Surface& source, SDL_Surface& target, int left, int top, int scale,
                const SDL_Rect& clip) {
  assert(scale >= 1 && "a scale is a whole number of at least 1");
  assert(source.format->BytesPerPixel == 4 && target.format->BytesPerPixel == 4 &&
         source.format->format == target.format->format &&
         "the scaled copy moves 32-bit pixels of one format unchanged");
  const int x_begin = std::max({clip.x, left, 0});
  const int x_end = std::min({clip.x + clip.w, left + source.w * scale, target.w});
  const int y_begin = std::max({clip.y, top, 0});
  const int y_end = std::min({clip.y + clip.h, top + source.h * scale, target.h});
  if (x_begin >= x_end || y_begin >= y_end) return true;

  const SurfaceLock source_lock(source);
  const SurfaceLock target_lock(target);
  if (!source_lock.locked() || !target_lock.locked()) return false;

  const std::size_t row_bytes = static_cast<std::size_t>(x_end - x_begin) * sizeof(Uint32);
  const Uint32* built_row = nullptr;  // the last target row filled pixel by pixel
  for (int y = y_begin; y < y_end; ++y) {
    Uint32* out = RowOf(target, y) + x_begin;
    // Rows of one block row are alike: the first one drawn is built, the rest copied.
    if (built_row != nullptr && (y - top) % scale != 0) {
      std::memcpy(out, built_row, row_bytes);
      continue;
    }
    const Uint32* in = RowOf(source, (y - top) / scale);
    int source_x = (x_begin - left) / scale;
    int run = scale - (x_begin - left) % scale;  // the first block may be cut by the clip
    for (int x = x_begin; x < x_end; ++source_x) {
      const Uint32 pixel = in[source_x];
      const int block_end = std::min(x + run, x_end);
      for (; x < block_end; ++x) *out++ = pixel;
      run = scale;
    }
    built_row = RowOf(target, y) + x_begin;
  }
  return true;
}

}  // namespace radial
