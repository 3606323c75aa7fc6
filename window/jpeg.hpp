// Decoding the frame set with TurboJPEG, once at start-up, before any window shows.
#pragma once

#include <span>

#include "frames/frame_set.hpp"
#include "window/picture.hpp"

namespace radial {

// Decodes frame j of `frames` into holder j, straight into kPicturePixelFormat. Throws
// StartupError "frame 7 (frame07.jpg) cannot be decoded: <why>" for the first frame that is
// not a whole JPEG of 512 x 384 pixels.
FrameHolders DecodeFrames(std::span<const EmbeddedFrame, kFrameCount> frames);

}  // namespace radial
