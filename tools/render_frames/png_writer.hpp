// PNG output with libpng, for the icon: 8-bit RGBA with straight alpha, no time stamp, so the
// same picture always gives the same bytes.
#pragma once

#include <string>

#include "image.hpp"

namespace render {

// Returns false with error set to libpng's message when the file cannot be written.
bool writePng(const std::string& path, const RgbaImage& image, std::string& error);

}  // namespace render
