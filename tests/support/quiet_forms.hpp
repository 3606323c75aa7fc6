// The quiet fake of the forms run time: like FakeForms, but it keeps no growing record, so it
// allocates nothing while the player runs. For the allocation test and the benchmarks: twelve
// frame pictures, a script of input events built beforehand and only read while it runs, and
// fixed-size tallies of what it saw. Given an allocation counter, it charges each event
// procedure's allocations to its kind of event.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "player/forms.hpp"
#include "player/player.hpp"
#include "tests/support/fake_forms.hpp"

namespace radial::fake {

struct ScriptedEvent {
  int pump;  // pumps count from 1; the loading pumps eleven times
  InputEvent event;
};

// The kinds of event procedure call the tallies keep apart.
enum class HandlerCall { kKeyPress, kNormalMove, kManualMove, kClick, kDblClick };
inline constexpr std::size_t kHandlerCalls = 5;

// RaiseRunTimeError throws this: no message, since building one would allocate.
struct RunTimeErrorRaised {};

class QuietForms final : public Forms {
 public:
  // `script` is sorted by pump and must outlive the run. `count_allocations`, when given,
  // returns how many allocations the process has made so far.
  explicit QuietForms(std::span<const ScriptedEvent> script = {},
                      std::int64_t (*count_allocations)() = nullptr)
      : script_(script), count_allocations_(count_allocations) {}
  // The player's variables, read to tell a manual move from a normal one.
  void Watch(const PlayerVariables& variables) { variables_ = &variables; }

  // Called on every SetPicture: lets a test plant an allocation inside the ticks.
  void OnShow(std::function<void()> hook) { on_show_ = std::move(hook); }

  void Attach(FormEvents& events) override { events_ = &events; }
  const IPictureDisp& ImagePicture(int number) override;
  void SetPicture(const IPictureDisp* picture) override;
  void DoEvents() override;
  void Cls() override { ++clears_; }
  [[noreturn]] void End() override { throw ProgramEnded{}; }
  [[noreturn]] void RaiseRunTimeError(std::string_view) override { throw RunTimeErrorRaised{}; }

  int pumps() const { return pumps_; }
  int clears() const { return clears_; }
  std::size_t events_delivered() const { return next_event_; }
  // How often each frame was shown; index kFrameCount counts anything else.
  const std::array<std::int64_t, kFrameCount + 1>& shows() const { return shows_; }
  // The picture the last SetPicture gave.
  const IPictureDisp* shown() const { return shown_; }
  std::int64_t calls(HandlerCall kind) const { return calls_[Index(kind)]; }
  std::int64_t allocations_in(HandlerCall kind) const { return allocations_[Index(kind)]; }
  std::int64_t allocations_in_handlers() const;

 private:
  static std::size_t Index(HandlerCall kind) { return static_cast<std::size_t>(kind); }
  HandlerCall KindOf(const InputEvent& event) const;
  std::int64_t AllocationsSoFar() const { return count_allocations_ ? count_allocations_() : 0; }

  std::span<const ScriptedEvent> script_;
  std::int64_t (*count_allocations_)();
  const PlayerVariables* variables_ = nullptr;
  std::array<FakePicture, kFrameCount> pictures_{FakePicture(0), FakePicture(1),  FakePicture(2),
                                                 FakePicture(3), FakePicture(4),  FakePicture(5),
                                                 FakePicture(6), FakePicture(7),  FakePicture(8),
                                                 FakePicture(9), FakePicture(10), FakePicture(11)};
  const IPictureDisp* shown_ = nullptr;
  FormEvents* events_ = nullptr;
  std::function<void()> on_show_;
  std::size_t next_event_ = 0;
  int pumps_ = 0;
  int clears_ = 0;
  std::array<std::int64_t, kFrameCount + 1> shows_{};
  std::array<std::int64_t, kHandlerCalls> calls_{};
  std::array<std::int64_t, kHandlerCalls> allocations_{};
};

}  // namespace radial::fake
