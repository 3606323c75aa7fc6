// The renderer as a whole: render the asked-for frames, size each JPEG into its byte range and
// write it. main() and the tests call it the same way.
#pragma once

#include <ostream>

#include "options.hpp"

namespace render {

// With options.icons, renders and writes those icon sizes instead of frames.
// Returns 0 when every frame was written; otherwise reports the first frame that failed (by
// number, with the reason) on log and returns 1. Progress also goes to log.
int writeFrames(const Options& options, std::ostream& log);

}  // namespace render
