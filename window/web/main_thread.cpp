// Handing the page's thread back to the browser: a timer, an animation frame or input for a
// sleep, a turn of its task queue (page_library.js) when the loop has kept it long.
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

bool MainThread::SleepUntilEvent(std::optional<std::chrono::milliseconds> timer,
                                 bool animation_frame) {
  if (radial_page_event_waiting() != 0) return true;
  const int woken =
      radial_page_sleep(timer ? static_cast<int>(timer->count()) : -1, animation_frame ? 1 : 0);
  handed_back_ = clock_.Now();
  return woken != 0;
}

void PagePauseSleeper::SleepUntil(std::chrono::nanoseconds wake) {
  if (const auto timer = PauseTimer(clock_.Now(), wake)) {
    main_thread_.Sleep(*timer);
    return;
  }
  SpinUntil(wake);
}

bool PagePauseSleeper::SleepUntilEvent(std::chrono::nanoseconds wake) {
  const PageWait wait =
      PageWaitFor(clock_.Now(), wake, forms_.RefreshInterval(), forms_.ViewHidden());
  switch (wait.kind) {
    case PageWait::Kind::kSpin:
      SpinUntil(wake);
      return false;
    case PageWait::Kind::kTimer:
      return main_thread_.SleepUntilEvent(wait.timer, false);
    case PageWait::Kind::kAnimationFrame:
      // No timer beside it: where the browser holds its frames back, nothing is seen either,
      // and the first frame it gives again catches up.
      return main_thread_.SleepUntilEvent(std::nullopt, true);
    case PageWait::Kind::kInput:
      return main_thread_.SleepUntilEvent(std::nullopt, false);
  }
  return false;
}

void PagePauseSleeper::SpinUntil(std::chrono::nanoseconds wake) {
  while (clock_.Now() < wake) {
  }
}

}  // namespace radial
