// Baseline JPEG output with libjpeg: a plain JFIF file (96 dpi, no thumbnail, 4:2:0, standard
// Huffman tables, no restart markers), and a search for the quantisation scale that makes the
// file land in a byte range.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "image.hpp"

namespace render {

// Encodes with the standard luminance and chrominance tables multiplied by quantScale (each
// entry rounded and kept within 1..255). A larger scale gives a smaller file. Throws
// std::runtime_error with libjpeg's message when encoding fails.
std::vector<unsigned char> encodeJpeg(const Image& image, double quantScale);

struct ByteRange {
  std::size_t minBytes = 27460;
  std::size_t maxBytes = 27873;
};

struct SizedJpeg {
  std::vector<unsigned char> bytes;  // when landed: in range; otherwise the nearest miss
  double quantScale = 0.0;
  bool landed = false;
};

// Searches the scale by bisection (the file shrinks as the scale grows) for a file as near the
// middle of the range as it finds; landed is false when no scale it tried lands in the range.
SizedJpeg encodeWithinRange(const Image& image, ByteRange range);

}  // namespace render
