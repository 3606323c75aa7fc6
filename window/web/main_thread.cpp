// Handing the page's thread back to the browser: a timer for a sleep, a turn of its task queue
// (page_library.js) when the loop has kept it long.
#include "window/web/main_thread.hpp"

#include <emscripten.h>

#include "window/web/page.hpp"

namespace radial {

MainThread::MainThread(PauseClock& clock) : clock_(clock), handed_back_(clock.Now()) {}

void MainThread::Sleep(std::chrono::milliseconds duration) {
  emscripten_sleep(static_cast<unsigned>(duration.count()));
  handed_back_ = clock_.Now();
}

void MainThread::TakeTurnIfDue() {
  if (clock_.Now() - handed_back_ < kLongestHold) return;
  radial_page_take_turn();
  handed_back_ = clock_.Now();
}

void PagePauseSleeper::SleepUntil(std::chrono::nanoseconds wake) {
  if (const auto timer = PauseTimer(clock_.Now(), wake)) {
    main_thread_.Sleep(*timer);
    return;
  }
  while (clock_.Now() < wake) {
  }
}

}  // namespace radial
