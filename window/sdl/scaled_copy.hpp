// Copying a picture into the window's surface at a whole-number scale: each picture pixel
// becomes a scale x scale block of the same value (nearest neighbour, no smoothing, no colour
// change), so the pictures stay stored once at their own size.
#pragma once

struct SDL_Surface;
struct SDL_Rect;

namespace radial {

// Copies `source` into `target` scaled by `scale`, source pixel (x, y) to the block whose
// top-left is target (left + scale * x, top + scale * y), writing only inside `clip` and the
// target. Both surfaces hold 32-bit pixels of the same format. Allocates nothing; returns
// false (SDL_GetError says why) only when a surface cannot be locked.
bool CopyScaled(SDL_Surface& source, SDL_Surface& target, int left, int top, int scale,
                const SDL_Rect& clip);

}  // namespace radial
