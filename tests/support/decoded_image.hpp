// The test side's one JPEG decoder: reads a file and decodes JPEG bytes to RGB with TurboJPEG's
// accurate transform, for the checks on the frames, the renderer's output, the window's
// pictures, the end-to-end harness's frame recognition and the start-up benchmark.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace radial::test_jpeg {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // rows top to bottom, three bytes a pixel

  const std::uint8_t* pixel(int x, int y) const {
    return rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
  }
};

// Throws std::runtime_error naming the file when it cannot be read.
std::vector<std::uint8_t> ReadFile(const std::string& path);

// Throws std::runtime_error with TurboJPEG's message when the bytes do not decode.
RgbImage DecodeJpeg(std::span<const std::uint8_t> bytes);

// The same decode into any of TurboJPEG's pixel formats (a TJPF_* value), rows packed, for
// checks on pictures held in another layout than RGB. Throws like DecodeJpeg.
std::vector<std::uint8_t> DecodeJpegPixels(std::span<const std::uint8_t> bytes, int pixel_format);

// The path of frame `frame` (0..11) in a folder of frame00.jpg ... frame11.jpg.
std::string FramePath(const std::string& directory, int frame);

}  // namespace radial::test_jpeg
