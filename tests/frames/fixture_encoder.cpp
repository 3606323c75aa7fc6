// libjpeg encoding with knobs, and byte patches of finished files.
#include "fixture_encoder.hpp"

#include <jpeglib.h>

#include <cstdlib>
#include <stdexcept>

namespace frames_check {

// Sets up a libjpeg compressor that writes into a buffer libjpeg allocates and grows, applies the
// settings, and feeds the picture one row at a time. The result is copied out before the buffer is
// freed, so the caller owns only the returned vector.
std::vector<std::uint8_t> encodeFixture(const RgbImage& image, const EncoderSettings& settings) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);

  info.image_width = static_cast<JDIMENSION>(image.width);
  info.image_height = static_cast<JDIMENSION>(image.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // jpeg_set_defaults reads in_color_space, so that must be set first, and it resets every
  // parameter, so each setting below must come after it or it would be overwritten.
  jpeg_set_defaults(&info);
  if (settings.grayscale) {
    jpeg_set_colorspace(&info, JCS_GRAYSCALE);
  }
  // TRUE keeps every quantisation entry within 1..255, so the tables stay 8-bit even at low
  // quality.
  jpeg_set_quality(&info, settings.quality, TRUE);
  // The defaults sample Y 2 x 2 and Cb and Cr 1 x 1; setting Y to 1 x 1 makes all three 1 x 1.
  if (settings.fullChroma) {
    info.comp_info[0].h_samp_factor = 1;
    info.comp_info[0].v_samp_factor = 1;
  }
  if (settings.progressive) {
    jpeg_simple_progression(&info);
  }
  // Zero writes no DRI segment and no restart markers.
  info.restart_in_rows = settings.restartRows;
  info.write_JFIF_header = settings.writeJfif ? TRUE : FALSE;
  // These fields are written only when write_JFIF_header is true; each value is cast, so a density
  // above 65535 loses its high bits.
  info.JFIF_minor_version = static_cast<UINT8>(settings.jfifMinorVersion);
  info.density_unit = static_cast<UINT8>(settings.densityUnit);
  info.X_density = static_cast<UINT16>(settings.density);
  info.Y_density = static_cast<UINT16>(settings.density);

  // A COM marker can only be written after jpeg_start_compress and before the first scanline,
  // hence its place here.
  jpeg_start_compress(&info, TRUE);
  if (!settings.comment.empty()) {
    jpeg_write_marker(&info, JPEG_COM, reinterpret_cast<const JOCTET*>(settings.comment.data()),
                      static_cast<unsigned>(settings.comment.size()));
  }
  while (info.next_scanline < info.image_height) {
    // libjpeg's row pointer is not const; it only reads the row.
    JSAMPROW row = const_cast<JSAMPROW>(image.pixel(0, static_cast<int>(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

// Expects SOI at bytes 0..1 and APP0 at 2..3, with a thumbnail of 0 x 0 so the pixels go right
// after its size bytes. Example: a length of 16 becomes 16 + 12 = 28, written as 0x00 0x1C.
std::vector<std::uint8_t> withThumbnail(std::vector<std::uint8_t> bytes) {
  // SOI, then APP0: FF E0, length (2 bytes), "JFIF\0", version, unit, densities, then the
  // thumbnail's width and height at offsets 18 and 19 and its pixels after them.
  if (bytes.size() < 20 || bytes[2] != 0xFF || bytes[3] != 0xE0) {
    throw std::runtime_error("no APP0 segment to give a thumbnail");
  }
  constexpr int kSide = 2;
  // Twelve bytes: 2 x 2 pixels of three channels, each 0x80.
  const std::vector<std::uint8_t> pixels(3 * kSide * kSide, 0x80);
  const unsigned length = ((bytes[4] << 8) | bytes[5]) + static_cast<unsigned>(pixels.size());
  bytes[4] = static_cast<std::uint8_t>(length >> 8);
  bytes[5] = static_cast<std::uint8_t>(length & 0xFF);
  bytes[18] = kSide;
  bytes[19] = kSide;
  bytes.insert(bytes.begin() + 20, pixels.begin(), pixels.end());
  return bytes;
}

// Steps from segment to segment after SOI by each length and sets the first byte of the SOF0
// payload. A file whose frame is coded with another SOF code, or whose walk reaches bytes that are
// not a marker, throws.
std::vector<std::uint8_t> withPrecision(std::vector<std::uint8_t> bytes, std::uint8_t bits) {
  for (std::size_t at = 2; at + 4 < bytes.size();) {
    if (bytes[at] != 0xFF) {
      break;
    }
    if (bytes[at + 1] == 0xC0) {
      bytes[at + 4] = bits;
      return bytes;
    }
    // The length counts its own two bytes but not the two marker bytes.
    at += 2 + ((bytes[at + 2] << 8) | bytes[at + 3]);
  }
  throw std::runtime_error("no SOF0 segment before the coded data");
}

// Keeps the pixel at each even column and row, with no averaging; odd sizes round down, so 5 x 3
// becomes 2 x 1 from pixels (0, 0) and (2, 0).
RgbImage halfSize(const RgbImage& image) {
  RgbImage half;
  half.width = image.width / 2;
  half.height = image.height / 2;
  half.rgb.reserve(static_cast<std::size_t>(half.width) * half.height * 3);
  for (int y = 0; y < half.height; ++y) {
    for (int x = 0; x < half.width; ++x) {
      const std::uint8_t* p = image.pixel(2 * x, 2 * y);
      half.rgb.insert(half.rgb.end(), p, p + 3);
    }
  }
  return half;
}

}  // namespace frames_check
