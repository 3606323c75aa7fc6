// The forms run time with every pump timed, for the pace benchmarks of each platform: when a
// pump began (a tick's period runs from one to the next), when it ended, and how long the show
// at the start of the pause before it took (the pump's length and that are what one show
// costs).
#pragma once

#include <chrono>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "player/forms.hpp"

namespace radial::bench {

class TimedForms final : public Forms {
 public:
  using Clock = std::chrono::steady_clock;
  struct Pump {
    Clock::time_point start;
    Clock::time_point end;
    Clock::duration shown_before{};  // ShowPictureIfDue since the pump before
  };

  explicit TimedForms(Forms& forms) : forms_(forms) {}

  void Attach(FormEvents& events) override { forms_.Attach(events); }
  const IPictureDisp& ImagePicture(int number) override { return forms_.ImagePicture(number); }
  void SetPicture(const IPictureDisp* picture) override { forms_.SetPicture(picture); }
  void DoEvents() override {
    const auto start = Clock::now();
    forms_.DoEvents();
    pumps_.push_back({start, Clock::now(), shown_before_});
    shown_before_ = {};
  }
  void ShowPictureIfDue() override {
    const auto start = Clock::now();
    forms_.ShowPictureIfDue();
    shown_before_ += Clock::now() - start;
  }
  void Cls() override { forms_.Cls(); }
  // Both end the program by throwing; the calls below never return.
  [[noreturn]] void End() override {
    forms_.End();
    std::abort();
  }
  [[noreturn]] void RaiseRunTimeError(std::string_view what) override {
    forms_.RaiseRunTimeError(what);
    std::abort();
  }

  std::vector<Pump>& pumps() { return pumps_; }

 private:
  Forms& forms_;
  std::vector<Pump> pumps_;
  Clock::duration shown_before_{};
};

}  // namespace radial::bench
