// The renderer's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "jpeg_writer.hpp"
#include "stereo_pair.hpp"

namespace render {

struct Options {
  // The render settings' defaults: the committed frames' size and quality.
  int width = RenderSettings{}.width;
  int height = RenderSettings{}.height;
  int samples = RenderSettings{}.samples;  // per axis
  int threads = RenderSettings{}.threads;
  std::vector<int> frames;                 // empty: all twelve
  std::vector<int> icons;                  // icon sizes in pixels; when any is given, no frames
  std::string outputDirectory = "frames";  // frameNN.jpg (or iconN.png) files go here ...
  std::string outputFile;  // ... unless one frame (or icon) is asked for and named here
  ByteRange range;
};

inline constexpr const char* kUsage =
    "usage: render_frames [--out-dir DIR] [--frame N]... [--output FILE]\n"
    "                     [--width W] [--height H] [--samples S] [--threads T]\n"
    "                     [--min-bytes B] [--max-bytes B]\n"
    "       render_frames --icon SIZE... [--out-dir DIR | --output FILE] [--samples S] [--threads "
    "T]\n"
    "Renders the twelve stereo frames of the engine (or the ones named by --frame) as JPEG\n"
    "files named frameNN.jpg in DIR, each sized within the byte range. --output names the\n"
    "file when exactly one frame is asked for. With --icon it renders the program's icon\n"
    "instead, a square mono view on a transparent background, SIZE x SIZE pixels, as a PNG\n"
    "file named iconSIZE.png.\n";

// Returns the options, or nothing with error set to what is wrong.
std::optional<Options> parseOptions(const std::vector<std::string>& arguments, std::string& error);

}  // namespace render
