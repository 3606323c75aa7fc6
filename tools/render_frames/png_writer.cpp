// Writing a PNG file through libpng's simplified interface.
#include "png_writer.hpp"

#include <png.h>

#include <cstring>

namespace render {

bool writePng(const std::string& path, const RgbaImage& image, std::string& error) {
  png_image description;
  // libpng's simplified interface expects the struct zeroed before use, so only the fields set
  // below carry meaning.
  std::memset(&description, 0, sizeof description);
  description.version = PNG_IMAGE_VERSION;
  description.width = static_cast<png_uint_32>(image.width);
  description.height = static_cast<png_uint_32>(image.height);
  description.format = PNG_FORMAT_RGBA;  // 8-bit sRGB, straight alpha
  // A row stride of 0 tells libpng that rows are packed back to back, width * 4 bytes each.
  const bool written =
      png_image_write_to_file(&description, path.c_str(), 0, image.rgba.data(), 0, nullptr) != 0;
  if (!written) {
    // Copied before png_image_free below releases the description.
    error = description.message;
  }
  png_image_free(&description);
  return written;
}

}  // namespace render
