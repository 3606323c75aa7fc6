// libjpeg compression into memory and the search for the quantisation scale.
#include "jpeg_writer.hpp"

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace render {

namespace {

// The example tables of the JPEG standard (Annex K), in natural (row by row) order.
constexpr unsigned int kLuminanceTable[DCTSIZE2] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr unsigned int kChrominanceTable[DCTSIZE2] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

constexpr int kDotsPerInch = 96;
constexpr int kSearchSteps = 48;
constexpr double kSmallestScale = 0.005;  // every entry 1: the largest file there is
constexpr double kLargestScale = 20.0;    // every entry 255: about the smallest

// libjpeg reports a fatal error by calling error_exit, which must not return: jump back to the
// encoder with the message kept.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf escape;
  char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr info) {
  auto* manager = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, manager->message);
  std::longjmp(manager->escape, 1);
}

void scaledTable(const unsigned int* base, double scale, unsigned int* out) {
  for (int i = 0; i < DCTSIZE2; ++i) {
    const long value = std::lround(base[i] * scale);
    out[i] = static_cast<unsigned int>(std::clamp(value, 1L, 255L));
  }
}

// Holds only plain data so that a longjmp out of libjpeg skips no destructor. Returns false
// with the message filled in on failure; on success the caller frees *buffer.
bool compress(const Image& image, double quantScale, unsigned char** buffer, unsigned long* size,
              char* message) {
  jpeg_compress_struct info;
  ErrorManager errors;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = onError;
  errors.message[0] = '\0';
  if (setjmp(errors.escape)) {
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", errors.message);
    jpeg_destroy_compress(&info);
    std::free(*buffer);
    *buffer = nullptr;
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, buffer, size);

  info.image_width = static_cast<JDIMENSION>(image.width);
  info.image_height = static_cast<JDIMENSION>(image.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults give baseline YCbCr with luminance sampled 2 x 2, chrominance 1 x 1, the
  // standard Huffman tables, no restart markers and a JFIF 1.01 header without thumbnail.
  jpeg_set_defaults(&info);
  info.density_unit = 1;  // dots per inch
  info.X_density = kDotsPerInch;
  info.Y_density = kDotsPerInch;
  info.optimize_coding = FALSE;
  info.dct_method = JDCT_ISLOW;  // integer transform: the same bytes on every machine

  // A scale factor of 100 percent passes the precomputed tables through unchanged.
  unsigned int luminance[DCTSIZE2];
  unsigned int chrominance[DCTSIZE2];
  scaledTable(kLuminanceTable, quantScale, luminance);
  scaledTable(kChrominanceTable, quantScale, chrominance);
  jpeg_add_quant_table(&info, 0, luminance, 100, TRUE);
  jpeg_add_quant_table(&info, 1, chrominance, 100, TRUE);

  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // libjpeg's row pointer is not const; it only reads the row.
    JSAMPROW row = const_cast<JSAMPROW>(image.pixel(0, static_cast<int>(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

std::vector<unsigned char> encodeJpeg(const Image& image, double quantScale) {
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  char message[JMSG_LENGTH_MAX];
  if (!compress(image, quantScale, &buffer, &size, message)) {
    throw std::runtime_error(std::string("JPEG encoding failed: ") + message);
  }
  std::vector<unsigned char> bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

SizedJpeg encodeWithinRange(const Image& image, ByteRange range) {
  const double target =
      (static_cast<double>(range.minBytes) + static_cast<double>(range.maxBytes)) / 2.0;
  SizedJpeg best;
  double bestMiss = 0.0;
  auto consider = [&](double scale) {
    std::vector<unsigned char> bytes = encodeJpeg(image, scale);
    const bool landed = bytes.size() >= range.minBytes && bytes.size() <= range.maxBytes;
    const double miss = std::abs(static_cast<double>(bytes.size()) - target);
    const bool better = best.bytes.empty() || (landed && !best.landed) ||
                        (landed == best.landed && miss < bestMiss);
    const std::size_t size = bytes.size();
    if (better) {
      best = {std::move(bytes), scale, landed};
      bestMiss = miss;
    }
    return size;
  };

  // Bisection on the logarithm of the scale: the low end makes files too big, the high end
  // too small, and the size falls (nearly) monotonically in between.
  double low = std::log(kSmallestScale);
  double high = std::log(kLargestScale);
  if (consider(std::exp(low)) < target || consider(std::exp(high)) > target) {
    return best;
  }
  for (int step = 0; step < kSearchSteps; ++step) {
    const double middle = (low + high) / 2.0;
    if (consider(std::exp(middle)) > target) {
      low = middle;
    } else {
      high = middle;
    }
  }
  return best;
}

}  // namespace render
