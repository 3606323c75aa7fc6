// TurboJPEG decoding of the frame set into one block, and the thread that does it at start-up.
#include "window/frame_pixels.hpp"

#include <turbojpeg.h>

#include <cassert>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <system_error>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "window/errors.hpp"
#include "window/startup_trace.hpp"

namespace radial {
namespace {

static_assert(kEmbeddedFrameCount == kFrameCount, "one embedded JPEG for every frame holder");

constexpr std::size_t kBlockBytes = FramePixels::kFrameBytes * kFrameCount;  // 9 MiB

int TurboJpegPixelFormat(PixelLayout layout) {
  switch (layout) {
    case PixelLayout::kBgrx:
      return TJPF_BGRX;
    case PixelLayout::kXrgb:
      return TJPF_XRGB;
    case PixelLayout::kRgba:
      return TJPF_RGBA;
  }
  return TJPF_BGRX;
}

struct DecompressorDeleter {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using Decompressor = std::unique_ptr<void, DecompressorDeleter>;

// Why the picture in `jpeg` cannot be decoded into `pixels` (a frame of FramePixels), or
// empty when it was. TurboJPEG also fails on a warning (a truncated file, stray bytes in the
// scan), so only a clean decode counts.
std::string DecodeInto(tjhandle decompressor, std::span<const unsigned char> jpeg,
                       unsigned char* pixels, int pixel_format) {
  if (jpeg.empty()) return "the file is empty";
  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colorspace = 0;
  const unsigned char* bytes = jpeg.data();
  if (tjDecompressHeader3(decompressor, bytes, static_cast<unsigned long>(jpeg.size()), &width,
                          &height, &subsampling, &colorspace) != 0) {
    return tjGetErrorStr2(decompressor);
  }
  if (width != kFrameWidth || height != kFrameHeight) {
    return "it is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, not " +
           std::to_string(kFrameWidth) + " x " + std::to_string(kFrameHeight);
  }
  if (tjDecompress2(decompressor, bytes, static_cast<unsigned long>(jpeg.size()), pixels, width,
                    FramePixels::kPitch, height, pixel_format, 0) != 0) {
    return tjGetErrorStr2(decompressor);
  }
  return {};
}

#if defined(__linux__)
// First touching 9 MiB in 4 KiB pages is 2,304 page faults, a large part of the start-up
// (docs/performance.md). So the block is its own mapping, aligned to
// 2 MiB and marked for transparent huge pages: four huge pages and 256 small ones instead.
// It is then prefaulted in one call, cheaper than faulting page by page while decoding.
// Both are advice: a kernel without them gives small pages, faulted as they are written.
// The mapping is exactly the frames' size, so peak memory is what the pixels need.
std::shared_ptr<unsigned char> AllocateBlock() {
  constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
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
  return {block, [](unsigned char* pixels) { munmap(pixels, kBlockBytes); }};
}
#else
std::shared_ptr<unsigned char> AllocateBlock() {
  auto* block = new (std::nothrow) unsigned char[kBlockBytes];
  if (block == nullptr) {
    throw StartupError("memory for the decoded frames cannot be had", std::strerror(ENOMEM));
  }
  return {block, [](unsigned char* pixels) { delete[] pixels; }};
}
#endif

}  // namespace

FramePixels FramePixels::Allocate(PixelLayout layout) {
  return FramePixels(AllocateBlock(), layout);
}

unsigned char* FramePixels::Frame(int index) const {
  assert(index >= 0 && index < kFrameCount && "a frame of the frame set");
  return block_.get() + static_cast<std::size_t>(index) * kFrameBytes;
}

FramePixels DecodeFramePixels(std::span<const EmbeddedFrame, kFrameCount> frames,
                              PixelLayout layout) {
  const Decompressor decompressor(tjInitDecompress());
  if (!decompressor) throw StartupError("TurboJPEG cannot start", tjGetErrorStr2(nullptr));

  FramePixels pixels = FramePixels::Allocate(layout);
  const int pixel_format = TurboJpegPixelFormat(layout);
  for (std::size_t index = 0; index < frames.size(); ++index) {
    const std::string why = DecodeInto(decompressor.get(), frames[index].bytes,
                                       pixels.Frame(static_cast<int>(index)), pixel_format);
    if (!why.empty()) {
      throw StartupError("frame " + std::to_string(index) + " (" +
                             std::string(frames[index].file_name) + ") cannot be decoded",
                         why);
    }
  }
  return pixels;
}

std::future<FramePixels> BackgroundDecoding::LaunchThread(std::function<FramePixels()> work) {
  return std::async(std::launch::async, std::move(work));
}

BackgroundDecoding::BackgroundDecoding(std::span<const EmbeddedFrame, kFrameCount> frames,
                                       PixelLayout layout, const Launcher& launch) {
  try {
    pixels_ = launch([frames, layout] {
      MarkStartup(StartupMark::kDecodingStarted);
      FramePixels pixels = DecodeFramePixels(frames, layout);
      MarkStartup(StartupMark::kFramesDecoded);
      return pixels;
    });
  } catch (const std::system_error& error) {
    // Alone, the system's words ("Resource temporarily unavailable") would not say what failed.
    throw StartupError("the frame decoding thread cannot be started", error.code().message());
  }
}

FramePixels BackgroundDecoding::Take() {
  assert(pixels_.valid() && "the decoded frames are taken once");
  return pixels_.get();
}

}  // namespace radial
