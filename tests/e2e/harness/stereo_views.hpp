// The stereo views as the tests work them out, independently of the program: each turns a
// frame decoded from the committed JPEG files into what the view shows (exact sRGB, Dubois's
// red-cyan matrices, one picture in the middle on its background), for a FrameSet.
#pragma once

#include "tests/e2e/harness/frames.hpp"

namespace radial::e2e {

// The left half of a decoded frame is the right eye's view, the right half the left eye's.
void ShowParallel(std::vector<Rgb>& frame);  // the halves swapped
void ShowRedCyan(std::vector<Rgb>& frame);   // one picture for red-cyan glasses, in the middle
void ShowFlat(std::vector<Rgb>& frame);      // the left eye's view alone, in the middle

}  // namespace radial::e2e
