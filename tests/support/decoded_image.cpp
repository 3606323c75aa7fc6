// TurboJPEG decoding behind a handle that frees itself.
#include "tests/support/decoded_image.hpp"

#include <turbojpeg.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace radial::test_jpeg {
namespace {

// The deleter for the TurboJPEG handle, so that every throw in DecodeInto still destroys the
// handle.
struct HandleCloser {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using Decompressor = std::unique_ptr<void, HandleCloser>;

}  // namespace

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  // The file is read in binary mode and taken whole through stream iterators; an empty file gives
  // an empty vector.
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot open " + path);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

namespace {

// Decodes `bytes` into `pixels` (resized to fit) in `pixel_format`; gives the picture's size.
void DecodeInto(std::span<const std::uint8_t> bytes, int pixel_format, int& width, int& height,
                std::vector<std::uint8_t>& pixels) {
  const Decompressor decompressor(tjInitDecompress());
  if (!decompressor) {
    // There is no handle to ask, so the message is requested from TurboJPEG with a null handle.
    throw std::runtime_error(std::string("tjInitDecompress: ") + tjGetErrorStr2(nullptr));
  }
  int subsampling = 0;
  int colorspace = 0;
  // The header is read first for the width and height, which size the buffer before decoding.
  if (tjDecompressHeader3(decompressor.get(), bytes.data(), bytes.size(), &width, &height,
                          &subsampling, &colorspace) != 0) {
    throw std::runtime_error(std::string("tjDecompressHeader3: ") +
                             tjGetErrorStr2(decompressor.get()));
  }
  // Width times height times the format's bytes per pixel; the pitch of 0 below means that rows
  // are packed at exactly that width.
  pixels.resize(static_cast<std::size_t>(width) * height * tjPixelSize[pixel_format]);
  // Accurate integer transform: the same pixels as any careful decoder, on every machine.
  if (tjDecompress2(decompressor.get(), bytes.data(), bytes.size(), pixels.data(), width, 0, height,
                    pixel_format, TJFLAG_ACCURATEDCT) != 0) {
    throw std::runtime_error(std::string("tjDecompress2: ") + tjGetErrorStr2(decompressor.get()));
  }
}

}  // namespace

RgbImage DecodeJpeg(std::span<const std::uint8_t> bytes) {
  RgbImage image;
  DecodeInto(bytes, TJPF_RGB, image.width, image.height, image.rgb);
  return image;
}

std::vector<std::uint8_t> DecodeJpegPixels(std::span<const std::uint8_t> bytes, int pixel_format) {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  DecodeInto(bytes, pixel_format, width, height, pixels);
  return pixels;
}

std::string FramePath(const std::string& directory, int frame) {
  char name[32];
  // Two-digit zero padding: frame 3 gives "/frame03.jpg", appended to the directory as given.
  std::snprintf(name, sizeof name, "/frame%02d.jpg", frame);
  return directory + name;
}

}  // namespace radial::test_jpeg
