// The pause: how many steps a pause count gives, the steps counted through an injected clock,
// exactly one pump a pause and after the count, and huge counts that saturate.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>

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

// Form1 whose ticks stand still (stopped, no picture loaded), so a tick is just its pause.
class PauseOnTick {
 public:
  explicit PauseOnTick(nanoseconds advance_per_reading) : clock(advance_per_reading) {
    SetRunState(form.variables(), kStopped);
    forms.OnPump([this](int) { readings_at_pump = clock.readings(); });
  }
  // Runs one tick with pause count k; returns the fake time its count waited.
  nanoseconds Pause(float k) {
    form.variables().k = k;
    clock.Mark();
    form.Tick();
    return clock.WaitedSinceMark();
  }

  fake::FakeForms forms;
  fake::FakePauseClock clock;
  Form1 form{forms, clock};
  std::int64_t readings_at_pump = -1;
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
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message()
                 << "k = " << c.k << ", " << c.advance.count() << " ns a reading");
    PauseOnTick rig(c.advance);
    const nanoseconds needed = PauseSteps(c.k) * kPauseStep;
    const nanoseconds waited = rig.Pause(c.k);
    EXPECT_GE(waited, needed);
    EXPECT_LT(waited, needed + c.advance);
    EXPECT_EQ(rig.forms.pumps(), 1);
  }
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
