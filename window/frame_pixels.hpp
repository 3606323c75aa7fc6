// Decoding the frame set with TurboJPEG, once at start-up and before any window shows, into one
// block of pixels that the platform layers show from: on the calling thread, or on a thread of
// its own while the caller starts the window. No platform include: every layer decodes here.
#pragma once

#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <span>

#include "frames/frame_set.hpp"
#include "window/geometry.hpp"

namespace radial {

// How a decoded pixel lies in memory: four bytes, named in address order. kBgrx is what SDL's
// RGB888 surfaces (on a little-endian machine) and Windows' 32-bit DIBs hold; kRgba what a
// canvas's image data holds. The fourth byte of kBgrx is unspecified; kRgba's alpha is 255.
enum class PixelLayout { kBgrx, kXrgb, kRgba };

// The pixels of the twelve frames, in one block: frame j starts at Frame(j), its rows kPitch
// bytes apart. Made and filled without any window system, so any thread may do it.
class FramePixels {
 public:
  static constexpr int kPitch = kFrameWidth * 4;
  static constexpr std::size_t kFrameBytes = std::size_t{kPitch} * kFrameHeight;

  // Throws StartupError when the memory cannot be had.
  static FramePixels Allocate(PixelLayout layout);
  unsigned char* Frame(int index) const;
  PixelLayout layout() const { return layout_; }
  // Shared by whatever shows the pixels: the block lives until the last holder lets go.
  const std::shared_ptr<unsigned char>& block() const { return block_; }

 private:
  FramePixels(std::shared_ptr<unsigned char> block, PixelLayout layout)
      : block_(std::move(block)), layout_(layout) {}
  std::shared_ptr<unsigned char> block_;
  PixelLayout layout_;
};

// Decodes frame j of `frames` into frame j of one new block, in `layout`. Throws StartupError
// "frame 7 (frame07.jpg) cannot be decoded: <why>" for the first frame that is not a whole
// JPEG of 512 x 384 pixels.
FramePixels DecodeFramePixels(std::span<const EmbeddedFrame, kFrameCount> frames,
                              PixelLayout layout);

// DecodeFramePixels on a thread started by the constructor. The thread shares nothing with the
// caller but `frames`, which must outlive this object, and the block it hands back when
// joined. Destroying the object without Take() waits for the thread and drops its result.
class BackgroundDecoding {
 public:
  // How the thread is started: std::async by default; the tests pass one that fails.
  using Launcher = std::function<std::future<FramePixels>(std::function<FramePixels()>)>;
  static std::future<FramePixels> LaunchThread(std::function<FramePixels()> work);

  // Throws StartupError "the frame decoding thread cannot be started: <why>" when the system
  // gives no thread.
  BackgroundDecoding(std::span<const EmbeddedFrame, kFrameCount> frames, PixelLayout layout,
                     const Launcher& launch = LaunchThread);
  // Joins the thread; what it decoded, or its StartupError. Once only.
  FramePixels Take();

 private:
  std::future<FramePixels> pixels_;
};

}  // namespace radial
