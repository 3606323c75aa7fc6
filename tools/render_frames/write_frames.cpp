// Rendering, sizing and writing the frames one after another, or the icon at each size asked for.
#include "write_frames.hpp"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

#include "frame.hpp"
#include "jpeg_writer.hpp"
#include "png_writer.hpp"

namespace render {

namespace {

// A non-empty outputFile wins, so every frame rendered is written to that one path. Otherwise the
// name is padded to at least two digits: frame 7 gives "<dir>/frame07.jpg" and frame 123 gives
// "<dir>/frame123.jpg".
std::string frameFileName(const Options& options, int frameIndex) {
  if (!options.outputFile.empty()) {
    return options.outputFile;
  }
  char name[32];
  std::snprintf(name, sizeof name, "frame%02d.jpg", frameIndex);
  return options.outputDirectory + "/" + name;
}

// The file is truncated first. Success is read from the stream state after close, so a failed
// open, write or close each yields false.
bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  file.close();
  return static_cast<bool>(file);
}

// outputFile overrides here as for frames. Otherwise size 64 gives "<dir>/icon64.png".
std::string iconFileName(const Options& options, int size) {
  if (!options.outputFile.empty()) {
    return options.outputFile;
  }
  return options.outputDirectory + "/icon" + std::to_string(size) + ".png";
}

// Each size is rendered square, in the order given. The first write that fails stops the run with
// 1, and sizes after it are not rendered. The log reports samples squared as rays a pixel, so
// samples 4 logs 16.
int runIcons(const Options& options, std::ostream& log) {
  for (const int size : options.icons) {
    FrameSettings settings;
    settings.render.width = size;
    settings.render.height = size;
    settings.render.samples = options.samples;
    settings.render.threads = options.threads;
    log << "render_frames: icon " << size << ": rendering " << size << " x " << size << " at "
        << options.samples * options.samples << " rays a pixel" << std::endl;
    const RgbaImage image = renderIcon(settings, IconSettings{});
    const std::string path = iconFileName(options, size);
    std::string error;
    if (!writePng(path, image, error)) {
      log << "render_frames: icon " << size << ": cannot write " << path << ": " << error
          << std::endl;
      return 1;
    }
    log << "render_frames: icon " << size << ": wrote " << path << std::endl;
  }
  return 0;
}

}  // namespace

int writeFrames(const Options& options, std::ostream& log) {
  // Icons take precedence: when any are asked for, width, height, frames and range are ignored.
  if (!options.icons.empty()) {
    return runIcons(options, log);
  }
  FrameSettings settings;
  settings.render.width = options.width;
  settings.render.height = options.height;
  settings.render.samples = options.samples;
  settings.render.threads = options.threads;

  std::vector<int> frames = options.frames;
  // An empty frame list means every frame, 0 up to kFrameCount - 1, in order.
  if (frames.empty()) {
    for (int frame = 0; frame < kFrameCount; ++frame) {
      frames.push_back(frame);
    }
  }
  // Frames are handled one at a time. The first failure returns 1 at once; files already written
  // stay and later frames are never rendered.
  for (const int frame : frames) {
    log << "render_frames: frame " << frame << ": rendering " << options.width << " x "
        << options.height << " at " << options.samples * options.samples << " rays a pixel"
        << std::endl;
    const Image image = renderFrame(settings, frame);
    SizedJpeg jpeg;
    // An encoder failure thrown as std::runtime_error is logged against this frame rather than
    // escaping to the caller.
    try {
      jpeg = encodeWithinRange(image, options.range);
    } catch (const std::runtime_error& failure) {
      log << "render_frames: frame " << frame << ": " << failure.what() << std::endl;
      return 1;
    }
    // No scale put the file inside the byte range. The nearest attempt's size and scale are
    // logged, and nothing is written for this frame.
    if (!jpeg.landed) {
      log << "render_frames: frame " << frame << ": no quantisation scale gives a file of "
          << options.range.minBytes << " to " << options.range.maxBytes
          << " bytes (nearest: " << jpeg.bytes.size() << " bytes at scale " << jpeg.quantScale
          << ")" << std::endl;
      return 1;
    }
    const std::string path = frameFileName(options, frame);
    if (!writeFile(path, jpeg.bytes)) {
      log << "render_frames: frame " << frame << ": cannot write " << path << std::endl;
      return 1;
    }
    log << "render_frames: frame " << frame << ": wrote " << path << ", " << jpeg.bytes.size()
        << " bytes at quantisation scale " << jpeg.quantScale << std::endl;
  }
  return 0;
}

}  // namespace render
