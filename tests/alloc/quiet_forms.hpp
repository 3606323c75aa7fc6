// A forms run time for the allocation test that keeps no growing record: twelve frame
// pictures, a script of input events built before the count starts and only read while it
// runs, and fixed-size tallies of what it saw. Each event procedure's allocations are charged
// to its kind of event; whatever else is allocated under Form_Activate belongs to the loading
// and the ticks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "player/player.hpp"
#include "tests/support/fake_forms.hpp"
#include "player/forms.hpp"
#include "window/geometry.hpp"

namespace radial::alloc_test {

struct ScriptedEvent {
  int pump;  // pumps count from 1; the loading pumps eleven times
  fake::InputEvent event;
};

// The kinds of event procedure call the tallies keep apart.
enum class HandlerCall { kKeyPress, kNormalMove, kManualMove, kClick, kDblClick };
inline constexpr std::size_t kHandlerCalls = 5;

// RaiseRunTimeError throws this: no message, since building one would allocate.
struct RunTimeErrorRaised {};

class QuietForms final : public Forms {
 public:
  // `script` is sorted by pump and must outlive the run.
  explicit QuietForms(std::span<const ScriptedEvent> script) : script_(script) {}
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
  std::int64_t calls(HandlerCall kind) const { return calls_[Index(kind)]; }
  std::int64_t allocations_in(HandlerCall kind) const { return allocations_[Index(kind)]; }
  std::int64_t allocations_in_handlers() const;

 private:
  struct FramePicture final : IPictureDisp {
    int Width() const override { return kFrameWidth; }
    int Height() const override { return kFrameHeight; }
  };
  static std::size_t Index(HandlerCall kind) { return static_cast<std::size_t>(kind); }
  HandlerCall KindOf(const fake::InputEvent& event) const;
  void Dispatch(const fake::InputEvent& event);

  std::span<const ScriptedEvent> script_;
  const PlayerVariables* variables_ = nullptr;
  std::array<FramePicture, kFrameCount> pictures_{};
  FormEvents* events_ = nullptr;
  std::function<void()> on_show_;
  std::size_t next_event_ = 0;
  int pumps_ = 0;
  int clears_ = 0;
  std::array<std::int64_t, kFrameCount + 1> shows_{};
  std::array<std::int64_t, kHandlerCalls> calls_{};
  std::array<std::int64_t, kHandlerCalls> allocations_{};
};

}  // namespace radial::alloc_test
