// The present policy every window layer shares: the view's picture goes to the screen at most
// once per refresh of the display the window is on. Refreshes fall on whole multiples of the
// display's refresh interval on the pause clock (NextRefresh in player/form.hpp), the moments
// the main loop wakes for when its ticks are faster than the display; a picture set within
// a refresh interval that already had its present waits for the next.
#pragma once

#include <chrono>

#include "player/forms.hpp"

namespace radial {

// The refresh interval of a display that refreshes `hertz` times a second; 60 a second where
// the system does not say (0 or less).
constexpr std::chrono::nanoseconds RefreshIntervalOf(int hertz) {
  if (hertz <= 0) return kDefaultRefreshInterval;
  return std::chrono::nanoseconds{(1'000'000'000 + hertz / 2) / hertz};
}

class PresentPolicy {
 public:
  // Whether a changed picture may go to the screen at `now` (pause clock): no present yet in
  // the refresh interval `now` lies in.
  bool MayPresent(std::chrono::nanoseconds now, std::chrono::nanoseconds interval) const {
    if (!presented_ || interval <= std::chrono::nanoseconds{0}) return true;
    return now / interval != last_ / interval;
  }
  void Presented(std::chrono::nanoseconds now) {
    presented_ = true;
    last_ = now;
  }

 private:
  bool presented_ = false;
  std::chrono::nanoseconds last_{0};
};

}  // namespace radial
