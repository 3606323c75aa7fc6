// Writes the embedded frames as this build decodes them (DecodeFramePixels, BGRX) to the file
// named on the command line: the twelve frames' pixels one after another, rows top to bottom.
#include <cstdio>
#include <exception>

#include "frames/frame_set.hpp"
#include "window/frame_pixels.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: radial_decoded_frames <file>\n");
    return 2;
  }
  try {
    const radial::FramePixels pixels =
        radial::DecodeFramePixels(radial::EmbeddedFrames(), radial::PixelLayout::kBgrx);
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr) {
      std::perror(argv[1]);
      return 1;
    }
    for (int frame = 0; frame < radial::kFrameCount; ++frame) {
      std::fwrite(pixels.Frame(frame), 1, radial::FramePixels::kFrameBytes, file);
    }
    return std::fclose(file) == 0 ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "radial_decoded_frames: %s\n", error.what());
    return 1;
  }
}
