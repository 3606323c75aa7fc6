// SIGINT and SIGTERM, the program's own from main's first line on. While the program starts
// they end it at once: SDL would only note them for an event pump that is not running yet, and
// a start that waits on a frozen X server would never see them. Once the pump runs, each is a
// request to quit, queued as the SDL_QUIT SDL's own handlers would make of it; SDL is told to
// install none.
#pragma once

#include <string_view>

namespace radial {

// How a signal ends the program while it starts: SIGTERM, the way to ask a program to end, as
// quitting does (status 0, nothing said); SIGINT (Ctrl+C) as a start that failed, with its
// line (StartupFailureLine "the start was interrupted: SIGINT (Ctrl+C)" and a newline) and
// status 1. Safe to call in a signal handler.
struct StartEnd {
  int status;
  std::string_view line;  // empty: nothing said
};
StartEnd StartEndOf(int signal_number);

// For its life, SIGINT and SIGTERM go to the program's handler (the default action back
// afterwards). Made before SDL_Init, so that SDL leaves both signals alone. One at a time.
class QuitSignals {
 public:
  QuitSignals();
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;
};

// The pump's part, at each of its calls: from the first call on a signal no longer ends the
// start but asks to quit, and a request that came since the last call is queued as SDL_QUIT.
// Nothing without QuitSignals (SDL's own handlers then do the same).
void QueueSignalledQuit();

}  // namespace radial
