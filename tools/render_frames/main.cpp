// render_frames: the offline renderer of the twelve engine frames. Not part of the program.
#include <iostream>
#include <string>
#include <vector>

#include "options.hpp"
#include "write_frames.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string error;
  const auto options = render::parseOptions(arguments, error);
  if (!options) {
    std::cerr << "render_frames: " << error << "\n" << render::kUsage;
    return 2;
  }
  return render::writeFrames(*options, std::cerr);
}
