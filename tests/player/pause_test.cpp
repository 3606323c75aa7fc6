// The pause: how many steps a pause count gives, the steps counted through an injected clock,
// the bulk of a long pause slept through an injected sleeper and its end spun, exactly one
// pump a pause and after the wait, and huge counts that saturate.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "tests/player/player_fixture.hpp"

namespace radial::player_test {
namespace {

using std::chrono::nanoseconds;

TEST(PauseSteps, WholePartPlusOneFromZeroAndNoneBelowZero) {
  struct Case {
    float k;
    std::int64_t steps;
  };
  constexpr Case kCases[] = {
      {-1.0f, 0},        {-0.5f, 0},
      {-1e-30f, 0},      {-0.0f, 1},  // -0 is not below 0
      {0.0f, 1},         {0.5f, 1},
      {1.0f, 2},         {2.5f, 3},
      {50000.0f, 50001}, {1000000.0f, 1000001},
      {2812.5f, 2813},   {16777216.0f, 16777217},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(PauseSteps(c.k), c.steps) << "k = " << c.k;
  }
}

TEST(PauseSteps, HugeCountsSaturateWithoutOverflow) {
  const std::int64_t saturated = PauseSteps(3e38f);
  EXPECT_GT(saturated, std::int64_t{1} << 40);  // far beyond any pause a person waits out
  EXPECT_EQ(PauseSteps(std::numeric_limits<float>::max()), saturated);
  EXPECT_EQ(PauseSteps(std::numeric_limits<float>::infinity()), saturated);
  EXPECT_GE(saturated, PauseSteps(1e15f));
  // The saturated pause still fits in nanoseconds, with room for the clock's own value.
  EXPECT_LT(saturated, std::numeric_limits<std::int64_t>::max() / kPauseStep.count() / 2);
}

// Form1 whose ticks stand still (stopped, no picture loaded), so a tick is just its pause. With
// a sleeper, one that wakes `lateness` after the moment asked for; without, every pause spins.
class PauseOnTick {
 public:
  explicit PauseOnTick(nanoseconds advance_per_reading, bool with_sleeper = false,
                       nanoseconds lateness = nanoseconds{0})
      : clock(advance_per_reading), sleeper(clock, lateness) {
    if (with_sleeper) {
      form_.emplace(forms, clock, sleeper);
    } else {
      form_.emplace(forms, clock);
    }
    SetRunState(form().variables(), kStopped);
    forms.OnPump([this](int) { readings_at_pump = clock.readings(); });
  }
  Form1& form() { return *form_; }
  // Runs one tick with pause count k; returns the fake time its wait took.
  nanoseconds Pause(float k) {
    form().variables().k = k;
    clock.Mark();
    form().Tick();
    return clock.WaitedSinceMark();
  }

  fake::FakeForms forms;
  fake::FakePauseClock clock;
  fake::FakePauseSleeper sleeper;
  std::int64_t readings_at_pump = -1;

 private:
  std::optional<Form1> form_;
};

TEST(Delay, CountsItsStepsOnTheClockAndPumpsOnceAfterTheCount) {
  struct Case {
    float k;
    std::int64_t steps;
  };
  constexpr Case kCases[] = {
      {-1.0f, 0}, {-0.5f, 0}, {0.0f, 1}, {2.5f, 3}, {1000000.0f, 1000001},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "k = " << c.k);
    // One step a reading: the fake time waited counts the steps.
    PauseOnTick rig(kPauseStep);
    const int pumps_before = rig.forms.pumps();
    const nanoseconds waited = rig.Pause(c.k);
    EXPECT_EQ(waited, c.steps * kPauseStep);
    EXPECT_EQ(rig.forms.pumps(), pumps_before + 1);
    EXPECT_EQ(rig.readings_at_pump, rig.clock.readings());  // the pump came after the count
    if (c.steps == 0) {
      EXPECT_EQ(rig.clock.readings(), 0);
    }
  }
}

TEST(Delay, LastsAtLeastItsStepsAndLessThanOneReadingMore) {
  struct Case {
    float k;
    nanoseconds advance;
  };
  constexpr Case kCases[] = {
      {0.0f, nanoseconds{70}},       {2.5f, nanoseconds{70}},          {2.5f, nanoseconds{333}},
      {1000.0f, nanoseconds{333}},   {1000000.0f, nanoseconds{99991}}, {50000.0f, nanoseconds{7}},
      {10.0f, nanoseconds{1000000}},
  };
  for (const bool with_sleeper : {false, true}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(::testing::Message() << "k = " << c.k << ", " << c.advance.count()
                                        << " ns a reading" << (with_sleeper ? ", sleeping" : ""));
      PauseOnTick rig(c.advance, with_sleeper);
      const nanoseconds needed = PauseSteps(c.k) * kPauseStep;
      const nanoseconds waited = rig.Pause(c.k);
      EXPECT_GE(waited, needed);
      EXPECT_LT(waited, needed + c.advance);
      EXPECT_EQ(rig.forms.pumps(), 1);
    }
  }
}

// The clock starts at 0, so a pause's deadline is its length.
TEST(Delay, SleepsTheBulkOfALongPauseAndSpinsOnlyTheLastStretchToItsDeadline) {
  constexpr nanoseconds kAdvance{10};
  // One step more than the stretch holds: the shortest pause that sleeps at all.
  const float just_over_the_stretch = static_cast<float>(kSpinStretch / kPauseStep);
  struct Case {
    float k;
    nanoseconds lateness;  // how late the sleeper wakes
  };
  const Case cases[] = {
      {kStartPauseCount, nanoseconds{0}},
      {kStartPauseCount, std::chrono::microseconds(50)},
      {kStartPauseCount, kSpinStretch - nanoseconds{1}},
      {kManualPauseCount, std::chrono::microseconds(30)},
      {just_over_the_stretch, nanoseconds{0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "k = " << c.k << ", waking " << c.lateness.count() << " ns late");
    PauseOnTick rig(kAdvance, /*with_sleeper=*/true, c.lateness);
    const nanoseconds deadline = PauseSteps(c.k) * kPauseStep;
    const nanoseconds waited = rig.Pause(c.k);
    // One sleep, to the stretch before the deadline.
    EXPECT_EQ(rig.sleeper.wakes(), std::vector<nanoseconds>{deadline - kSpinStretch});
    // It ends on the deadline, to one reading of the clock.
    EXPECT_GE(waited, deadline);
    EXPECT_LT(waited, deadline + kAdvance);
    // Only what the sleep left of the stretch was spun: the deadline's reading, the readings
    // from the wake-up to the deadline, and one to spare.
    EXPECT_LE(rig.clock.readings(), 3 + (kSpinStretch - c.lateness) / kAdvance);
    EXPECT_EQ(rig.forms.pumps(), 1);
    EXPECT_EQ(rig.readings_at_pump, rig.clock.readings());  // the pump came after the wait
  }
}

TEST(Delay, AWakeUpLaterThanTheStretchEndsThePauseAtOnce) {
  const nanoseconds late = kSpinStretch + std::chrono::milliseconds(3);
  PauseOnTick rig(nanoseconds{10}, /*with_sleeper=*/true, late);
  const nanoseconds deadline = PauseSteps(kStartPauseCount) * kPauseStep;
  const nanoseconds waited = rig.Pause(kStartPauseCount);
  EXPECT_EQ(waited, deadline - kSpinStretch + late);
  EXPECT_EQ(rig.sleeper.wakes().size(), 1u);  // no second sleep
  EXPECT_EQ(rig.clock.readings(), 2);         // the deadline's, and one past it
  EXPECT_EQ(rig.forms.pumps(), 1);
}

TEST(Delay, PausesNoLongerThanTheStretchAreSpunWholeAndNeverOverslept) {
  const float whole_stretch = static_cast<float>(kSpinStretch / kPauseStep) - 1.0f;
  struct Case {
    float k;
    bool slept;
  };
  const Case cases[] = {
      {0.0f, false},          {2.5f, false},
      {2812.5f, false},  // the pointer resting at the view's centre
      {whole_stretch, false}, {whole_stretch + 1.0f, true},
      {11250.0f, true},  // the pointer at the view's far corner: the slowest pointer pace
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "k = " << c.k);
    // The sleeper wakes as late as the stretch allows.
    PauseOnTick rig(nanoseconds{10}, /*with_sleeper=*/true, kSpinStretch);
    const nanoseconds deadline = PauseSteps(c.k) * kPauseStep;
    const nanoseconds waited = rig.Pause(c.k);
    EXPECT_EQ(rig.sleeper.wakes().size(), c.slept ? 1u : 0u);
    for (const nanoseconds wake : rig.sleeper.wakes()) {
      EXPECT_EQ(wake, deadline - kSpinStretch);
    }
    EXPECT_GE(waited, deadline);
    EXPECT_LT(waited, deadline + nanoseconds{10});
    EXPECT_EQ(rig.forms.pumps(), 1);
  }
}

TEST(Delay, ACountBelowZeroNeitherSleepsNorSpins) {
  for (const float k : {-1.0f, -0.5f, -1e-30f, -3e38f, -std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(::testing::Message() << "k = " << k);
    PauseOnTick rig(nanoseconds{10}, /*with_sleeper=*/true);
    rig.Pause(k);
    EXPECT_TRUE(rig.sleeper.wakes().empty());
    EXPECT_EQ(rig.clock.readings(), 0);
    EXPECT_EQ(rig.forms.pumps(), 1);
  }
}

// Through the main loop: keys typed while a pause sleeps reach the handlers only in the pump
// after it, in order, and every pause, slept or not, is followed by exactly one pump.
TEST(Delay, HandlersRunOnlyInThePumpAfterASleptPause) {
  fake::FakeForms forms;
  fake::FakePauseClock clock(std::chrono::microseconds(1));
  fake::FakePauseSleeper sleeper(clock);
  Form1 form(forms, clock, sleeper);
  struct Seen {
    int pumps;
    PlayerVariables variables;
  };
  std::vector<Seen> at_sleep;
  std::vector<Seen> at_pump;
  sleeper.OnSleep([&](nanoseconds) { at_sleep.push_back({forms.pumps(), form.variables()}); });
  forms.OnPump([&](int pump) { at_pump.push_back({pump, form.variables()}); });
  forms.At(fake::TickPump(1), {fake::Key('*')});
  forms.At(fake::TickPump(2), {fake::Key('+'), fake::Key('-')});  // the last one counts
  forms.At(fake::TickPump(3), {fake::Move(0.5f, -2.0f)});         // no pause from tick 4 on
  forms.StopAfterPump(fake::TickPump(5));
  ASSERT_EQ(fake::RunFormActivate(form), fake::RunEnd::kScriptStopped);

  ASSERT_EQ(at_pump.size(), static_cast<std::size_t>(fake::TickPump(5)));
  ASSERT_EQ(at_sleep.size(), 3u);  // ticks 1 to 3 pause for the start count; 4 and 5 not at all
  for (int tick = 1; tick <= 3; ++tick) {
    SCOPED_TRACE(::testing::Message() << "tick " << tick);
    const Seen& sleep = at_sleep[static_cast<std::size_t>(tick - 1)];
    const Seen& pump = at_pump[static_cast<std::size_t>(fake::TickPump(tick) - 1)];
    // The sleep came after the previous pump and before this tick's own, and nothing changed
    // the variables between the sleep and the pump.
    EXPECT_EQ(sleep.pumps, fake::TickPump(tick) - 1);
    EXPECT_EQ(AsTuple(sleep.variables), AsTuple(pump.variables));
  }
  // The keys acted in the ticks after their pumps: a step, then a backward run.
  EXPECT_EQ(at_pump[static_cast<std::size_t>(fake::TickPump(2) - 1)].variables.n, 0);
  EXPECT_EQ(RunStateOf(at_pump[static_cast<std::size_t>(fake::TickPump(3) - 1)].variables),
            kBackwardRun);
  EXPECT_EQ(forms.calls_from_handlers(), 0);
}

// Through the main loop: the frame a tick shows is on the screen when its pause begins, not
// only after the pump at its end, in a run and after a key's step alike.
TEST(Delay, TheTicksFrameIsOnTheScreenWhenItsPauseBegins) {
  fake::FakeForms forms;
  fake::FakePauseClock clock(std::chrono::microseconds(1));
  forms.UseClock(clock);
  fake::FakePauseSleeper sleeper(clock);
  Form1 form(forms, clock, sleeper);
  struct AtSleep {
    int set;        // the frame of the picture set last
    int on_screen;  // the frame the screen shows
  };
  std::vector<AtSleep> at_sleep;
  sleeper.OnSleep([&](nanoseconds) {
    at_sleep.push_back(
        {forms.shown().back(), forms.screen_at().empty() ? -1 : forms.screen_at().back().second});
  });
  forms.At(fake::TickPump(2), {fake::Key('*')});  // the run stops with a step
  forms.At(fake::TickPump(4), {fake::Key('/')});  // a step back
  forms.StopAfterPump(fake::TickPump(6));
  ASSERT_EQ(fake::RunFormActivate(form), fake::RunEnd::kScriptStopped);

  ASSERT_EQ(at_sleep.size(), 6u);
  // The first tick follows the loading's pumps within one refresh, which had its present: its
  // frame waits for the pump, as every picture set in such a refresh does.
  for (std::size_t tick = 1; tick < at_sleep.size(); ++tick) {
    EXPECT_EQ(at_sleep[tick].on_screen, at_sleep[tick].set) << "tick " << tick + 1;
  }
  EXPECT_NE(at_sleep[4].set, at_sleep[3].set);  // the step back is among them
}

TEST(Delay, ASaturatedPauseEndsOnAClockThatJumpsFarEnough) {
  // Each reading jumps about 31 years: longer than the saturated pause.
  PauseOnTick rig(nanoseconds{1'000'000'000'000'000'000});
  const nanoseconds waited = rig.Pause(3e38f);
  EXPECT_GE(waited, PauseSteps(3e38f) * kPauseStep);
  EXPECT_LT(waited, PauseSteps(3e38f) * kPauseStep + nanoseconds{1'000'000'000'000'000'000});
  EXPECT_EQ(rig.forms.pumps(), 1);
}

TEST(Delay, EveryCallPumpsExactlyOnce) {
  PauseOnTick rig(std::chrono::seconds(1));
  const float counts[] = {-3.0f, 0.0f, 7.0f, -0.25f, 1000000.0f, 50000.0f};
  int calls = 0;
  for (float k : counts) {
    rig.Pause(k);
    ++calls;
    EXPECT_EQ(rig.forms.pumps(), calls) << "k = " << k;
  }
}

}  // namespace
}  // namespace radial::player_test
