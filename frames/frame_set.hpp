// The frame set as it travels inside the program: the twelve JPEG files, in frame order, as
// byte arrays compiled in by the build (radial_embed_frames in frames/CMakeLists.txt). Nothing
// here decodes; the window decodes them once at start-up.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace radial {

inline constexpr int kEmbeddedFrameCount = 12;

struct EmbeddedFrame {
  std::string_view file_name;            // "frame07.jpg": names the frame in error messages
  std::span<const unsigned char> bytes;  // the whole JPEG file
};

// Frame j at index j. Defined in the source that the build generates from the frame folder.
std::span<const EmbeddedFrame, kEmbeddedFrameCount> EmbeddedFrames();

}  // namespace radial
