// The scaled copy: one row of blocks built pixel by pixel, its other scale - 1 rows copied
// from it whole.
#include "window/sdl/scaled_copy.hpp"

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

// `blocks` source pixels, each written `Scale` times. A scale known when compiling lets the
// compiler unroll the block and vectorise the row (what scale 2 costs: docs/performance.md).
template <int Scale>
void WriteBlocks(const Uint32* in, Uint32* out, int blocks) {
  for (int block = 0; block < blocks; ++block, out += Scale) {
    const Uint32 pixel = in[block];
    for (int copy = 0; copy < Scale; ++copy) out[copy] = pixel;
  }
}

void WriteBlocks(const Uint32* in, Uint32* out, int blocks, int scale) {
  switch (scale) {
    case 2:
      return WriteBlocks<2>(in, out, blocks);
    case 3:
      return WriteBlocks<3>(in, out, blocks);
    case 4:
      return WriteBlocks<4>(in, out, blocks);
    default:
      for (int block = 0; block < blocks; ++block) {
        for (int copy = 0; copy < scale; ++copy) *out++ = in[block];
      }
  }
}

// Target pixels [0, count) of a row whose first pixel lies `offset` pixels into the scaled
// source row `in`: a first block cut by the clip, whole blocks, a last block cut by it.
void BuildRow(const Uint32* in, Uint32* out, int offset, int count, int scale) {
  int source_x = offset / scale;
  const int cut = offset % scale;
  int written = 0;
  if (cut != 0) {
    for (; written < std::min(scale - cut, count); ++written) *out++ = in[source_x];
    ++source_x;
  }
  const int blocks = (count - written) / scale;
  WriteBlocks(in + source_x, out, blocks, scale);
  out += static_cast<std::ptrdiff_t>(blocks) * scale;
  written += blocks * scale;
  source_x += blocks;
  for (; written < count; ++written) *out++ = in[source_x];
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
    BuildRow(RowOf(source, (y - top) / scale), out, x_begin - left, x_end - x_begin, scale);
    built_row = out;
  }
  return true;
}

}  // namespace radial
