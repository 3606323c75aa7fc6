// Reading JPEG files and decoding them to RGB with TurboJPEG, for the checks on pictures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace frames_check {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // rows top to bottom, three bytes a pixel

    const std::uint8_t* pixel(int x, int y) const {
        return rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
    }
};

// Throws std::runtime_error naming the file when it cannot be read.
std::vector<std::uint8_t> readFile(const std::string& path);

// Throws std::runtime_error with TurboJPEG's message when the bytes do not decode.
RgbImage decodeJpeg(const std::vector<std::uint8_t>& bytes);

// The same decode into any of TurboJPEG's pixel formats (a TJPF_* value), rows packed, for
// checks on pictures held in another layout than RGB. Throws like decodeJpeg.
std::vector<std::uint8_t> decodeJpegPixels(const std::vector<std::uint8_t>& bytes, int pixelFormat);

// The committed frame j (0..11) of the frames directory.
std::string framePath(const std::string& directory, int frameIndex);

}  // namespace frames_check
