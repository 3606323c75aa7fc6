// Handing the page's thread back to the browser: a timer for a sleep, a message to itself for
// one turn.
#include "window/web/main_thread.hpp"

#include <emscripten.h>
#include <emscripten/em_js.h>

namespace radial {
namespace {

// One turn of the browser's task queue: a message the page posts to itself comes back as a
// task of its own, behind the input and rendering the browser has waiting, and unlike a
// zero-delay timer it is never held back to 4 ms.
EM_ASYNC_JS(void, radial_take_turn, (), {
  if (!Module.radialTurns) Module.radialTurns = new MessageChannel();
  const channel = Module.radialTurns;
  await new Promise(resolve = > {
    channel.port1.onmessage = () = > resolve();
    channel.port2.postMessage(null);
  });
});

}  // namespace

MainThread::MainThread(PauseClock& clock) : clock_(clock), handed_back_(clock.Now()) {}

void MainThread::Sleep(std::chrono::milliseconds duration) {
  emscripten_sleep(static_cast<unsigned>(duration.count()));
  handed_back_ = clock_.Now();
}

void MainThread::TakeTurnIfDue() {
  if (clock_.Now() - handed_back_ < kLongestHold) return;
  radial_take_turn();
  handed_back_ = clock_.Now();
}

void PagePauseSleeper::SleepUntil(std::chrono::nanoseconds wake) {
  const auto timer =
      std::chrono::floor<std::chrono::milliseconds>(wake - clock_.Now() - kTimerLateness);
  if (timer >= kShortestTimer) main_thread_.Sleep(timer);
  while (clock_.Now() < wake) {
  }
}

}  // namespace radial
