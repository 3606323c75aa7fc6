// The waitable-timer pause sleeper.
#include "window/win32/pause_sleeper.hpp"

#include <timeapi.h>
#include <windows.h>

#include <string>

#include "window/errors.hpp"

namespace radial {
namespace {

// Not yet in every SDK's headers; the value the system documents.
constexpr DWORD kHighResolutionTimer = 0x00000002;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION

}  // namespace

WaitableTimerPauseSleeper::WaitableTimerPauseSleeper(Timer timer) {
  if (timer == Timer::kBest) {
    timer_.reset(CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS));
    high_resolution_ = static_cast<bool>(timer_);
  }
  if (!timer_) {
    // A plain timer wakes on the system's timer tick, 15.6 ms unless someone asks for less.
    period_raised_ = timeBeginPeriod(1) == TIMERR_NOERROR;
    timer_.reset(CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS));
  }
  if (!timer_) {
    const DWORD error = GetLastError();
    if (period_raised_) timeEndPeriod(1);
    throw StartupError("the pause's timer cannot be made",
                       "CreateWaitableTimerExW failed (error " + std::to_string(error) + ")");
  }
}

WaitableTimerPauseSleeper::~WaitableTimerPauseSleeper() {
  if (period_raised_) timeEndPeriod(1);
}

void WaitableTimerPauseSleeper::SleepUntil(std::chrono::nanoseconds wake) {
  const auto left = wake - std::chrono::steady_clock::now().time_since_epoch();
  if (left <= std::chrono::nanoseconds{0}) return;
  // Relative due times are negative, in 100 ns units; rounded up, so the timer never fires
  // before the deadline.
  LARGE_INTEGER due{};
  due.QuadPart = -((left.count() + 99) / 100);
  if (SetWaitableTimer(timer_.get(), &due, 0, nullptr, nullptr, FALSE) == 0 ||
      WaitForSingleObject(timer_.get(), INFINITE) != WAIT_OBJECT_0) {
    // Should never happen to a timer this object made; the whole-millisecond sleep still
    // keeps the pause from spinning whole, and Delay's spin ends it on time.
    Sleep(static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()));
  }
}

bool WaitableTimerPauseSleeper::SleepUntilEvent(std::chrono::nanoseconds wake) {
  DWORD timeout = static_cast<DWORD>(kLongestEventWait.count());
  if (wake != kNoWake) {
    const auto left = wake - std::chrono::steady_clock::now().time_since_epoch();
    if (left <= std::chrono::nanoseconds{0}) return false;
    LARGE_INTEGER due{};
    due.QuadPart = -((left.count() + 99) / 100);
    if (SetWaitableTimer(timer_.get(), &due, 0, nullptr, nullptr, FALSE) == 0) {
      SleepUntil(wake);
      return false;
    }
    timeout = INFINITE;
  }
  HANDLE timer = timer_.get();
  // MWMO_INPUTAVAILABLE: messages already in the queue wake it too, not only new ones.
  const DWORD woken = MsgWaitForMultipleObjectsEx(wake != kNoWake ? 1 : 0, &timer, timeout,
                                                  QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  const DWORD message_came = wake != kNoWake ? WAIT_OBJECT_0 + 1 : WAIT_OBJECT_0;
  if (woken == message_came) {
    if (wake != kNoWake) CancelWaitableTimer(timer_.get());
    return true;
  }
  return false;
}

}  // namespace radial
