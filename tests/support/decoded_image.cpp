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

struct HandleCloser {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using Decompressor = std::unique_ptr<void, HandleCloser>;

}  // namespace

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot open " + path);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

RgbImage DecodeJpeg(std::span<const std::uint8_t> bytes) {
  const Decompressor decompressor(tjInitDecompress());
  if (!decompressor) {
    throw std::runtime_error(std::string("tjInitDecompress: ") + tjGetErrorStr2(nullptr));
  }
  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colorspace = 0;
  if (tjDecompressHeader3(decompressor.get(), bytes.data(), bytes.size(), &width, &height,
                          &subsampling, &colorspace) != 0) {
    throw std::runtime_error(std::string("tjDecompressHeader3: ") +
                             tjGetErrorStr2(decompressor.get()));
  }
  RgbImage image;
  image.width = width;
  image.height = height;
  image.rgb.resize(static_cast<std::size_t>(width) * height * 3);
  // Accurate integer transform: the same pixels as any careful decoder, on every machine.
  if (tjDecompress2(decompressor.get(), bytes.data(), bytes.size(), image.rgb.data(), width, 0,
                    height, TJPF_RGB, TJFLAG_ACCURATEDCT) != 0) {
    throw std::runtime_error(std::string("tjDecompress2: ") + tjGetErrorStr2(decompressor.get()));
  }
  return image;
}

std::string FramePath(const std::string& directory, int frame) {
  char name[32];
  std::snprintf(name, sizeof name, "/frame%02d.jpg", frame);
  return directory + name;
}

}  // namespace radial::test_jpeg
