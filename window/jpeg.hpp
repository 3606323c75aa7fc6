// Decoding the frame set with TurboJPEG, once at start-up, before any window shows: on the
// calling thread, or on a thread of its own while the caller starts the window.
#pragma once

#include <future>
#include <span>

#include "frames/frame_set.hpp"
#include "window/picture.hpp"

namespace radial {

// Decodes frame j of `frames` into frame j of one new block, straight into
// kPicturePixelFormat. Calls no SDL, so it may run beside SDL's start. Throws StartupError
// "frame 7 (frame07.jpg) cannot be decoded: <why>" for the first frame that is not a whole
// JPEG of 512 x 384 pixels.
FramePixels DecodeFramePixels(std::span<const EmbeddedFrame, kFrameCount> frames);

// DecodeFramePixels, then the frame holders over the block.
FrameHolders DecodeFrames(std::span<const EmbeddedFrame, kFrameCount> frames);

// DecodeFramePixels on a thread started by the constructor. The thread shares nothing with
// the caller but `frames`, which must outlive this object, and the block it hands back when
// joined. Destroying the object without Take() waits for the thread and drops its result.
class BackgroundDecoding {
 public:
  explicit BackgroundDecoding(std::span<const EmbeddedFrame, kFrameCount> frames);
  // Joins the thread; the frame holders over what it decoded, or its StartupError. Once only.
  FrameHolders Take();

 private:
  std::future<FramePixels> pixels_;
};

}  // namespace radial
