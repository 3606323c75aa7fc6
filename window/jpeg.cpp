// TurboJPEG decoding of the frame set, and the thread that does it during start-up.
#include "window/jpeg.hpp"

#include <SDL.h>
#include <turbojpeg.h>

#include <cassert>
#include <memory>
#include <string>

#include "window/errors.hpp"
#include "window/startup_trace.hpp"

namespace radial {
namespace {

static_assert(kEmbeddedFrameCount == kFrameCount, "one embedded JPEG for every frame holder");

// TurboJPEG's pixel format whose bytes in memory are those of SDL's RGB888 pixels.
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
constexpr int kTurboJpegPixelFormat = TJPF_BGRX;
#else
constexpr int kTurboJpegPixelFormat = TJPF_XRGB;
#endif

struct DecompressorDeleter {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using Decompressor = std::unique_ptr<void, DecompressorDeleter>;

// Why the picture in `jpeg` cannot be decoded into `pixels` (a frame of FramePixels), or
// empty when it was. TurboJPEG also fails on a warning (a truncated file, stray bytes in the
// scan), so only a clean decode counts.
std::string DecodeInto(tjhandle decompressor, std::span<const unsigned char> jpeg,
                       unsigned char* pixels) {
  if (jpeg.empty()) return "the file is empty";
  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colorspace = 0;
  if (tjDecompressHeader3(decompressor, jpeg.data(), jpeg.size(), &width, &height, &subsampling,
                          &colorspace) != 0) {
    return tjGetErrorStr2(decompressor);
  }
  if (width != kFrameWidth || height != kFrameHeight) {
    return "it is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, not " +
           std::to_string(kFrameWidth) + " x " + std::to_string(kFrameHeight);
  }
  if (tjDecompress2(decompressor, jpeg.data(), jpeg.size(), pixels, width, FramePixels::kPitch,
                    height, kTurboJpegPixelFormat, 0) != 0) {
    return tjGetErrorStr2(decompressor);
  }
  return {};
}

}  // namespace

FramePixels DecodeFramePixels(std::span<const EmbeddedFrame, kFrameCount> frames) {
  const Decompressor decompressor(tjInitDecompress());
  if (!decompressor) throw StartupError("TurboJPEG cannot start", tjGetErrorStr2(nullptr));

  FramePixels pixels = FramePixels::Allocate();
  for (std::size_t index = 0; index < frames.size(); ++index) {
    const std::string why =
        DecodeInto(decompressor.get(), frames[index].bytes, pixels.Frame(static_cast<int>(index)));
    if (!why.empty()) {
      throw StartupError("frame " + std::to_string(index) + " (" +
                             std::string(frames[index].file_name) + ") cannot be decoded",
                         why);
    }
  }
  return pixels;
}

FrameHolders DecodeFrames(std::span<const EmbeddedFrame, kFrameCount> frames) {
  return HoldFrames(DecodeFramePixels(frames));
}

BackgroundDecoding::BackgroundDecoding(std::span<const EmbeddedFrame, kFrameCount> frames)
    : pixels_(std::async(std::launch::async, [frames] {
        MarkStartup(StartupMark::kDecodingStarted);
        FramePixels pixels = DecodeFramePixels(frames);
        MarkStartup(StartupMark::kFramesDecoded);
        return pixels;
      })) {}

FrameHolders BackgroundDecoding::Take() {
  assert(pixels_.valid() && "the decoded frames are taken once");
  return HoldFrames(pixels_.get());
}

}  // namespace radial
