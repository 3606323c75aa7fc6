// Opt-in timestamps on the way to the first frame, for the start-up benchmark's breakdown:
// with RADIAL_STARTUP_TRACE set (to anything), each mark is written once to stderr as
// "radial-startup <mark> <nanoseconds on CLOCK_MONOTONIC>". Unset, a mark costs one test of
// a flag. Any thread may mark.
#pragma once

namespace radial {

enum class StartupMark {
  kMain,              // main entered: exec and the dynamic loader are behind
  kDecodingStarted,   // on the decoding thread
  kFramesDecoded,     // on the decoding thread: all twelve frames are pixels
  kVideoStarted,      // SDL_Init(SDL_INIT_VIDEO) returned: SDL's X start is behind
  kWindowBuilt,       // the window and its surface exist, not yet shown
  kFramesHandedOver,  // the decoding thread is joined, the holders are the window's
  kWindowShown,       // the window is mapped
  kFirstPaint,        // the first frame went to the window's surface
  kCount
};

void MarkStartup(StartupMark mark);

}  // namespace radial
