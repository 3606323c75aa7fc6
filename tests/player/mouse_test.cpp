// The mouse in normal mode: the view units, the speed product and its sign, the finiteness
// check, the pace that reaches the pause, and the double-click that ends the program.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/player/player_fixture.hpp"
#include "window/geometry.hpp"

namespace radial::player_test {
namespace {

using fake::Click;
using fake::DblClick;
using fake::Move;
using fake::RunEnd;
using fake::TickPump;

// ---- View units -------------------------------------------------------------------------------

TEST(ViewUnits, ClientPixelsToViewUnits) {
  struct Case {
    const char* what;
    int client_x;
    int client_y;
    float X;
    float Y;
  };
  constexpr Case kCases[] = {
      {"first inner pixel", 2, 2, 0.0f, 0.0f},
      {"frame centre, inner (256, 192)", 258, 194, 7.5f, 7.5f},
      {"last visible inner pixel (507, 381)", 509, 383, 14.853515625f, 14.8828125f},
      {"one pixel right of the first", 3, 2, 0.029296875f, 0.0f},
      {"one pixel down from the first", 2, 3, 0.0f, 0.0390625f},
      {"frame's far corner, inner (512, 384)", 514, 386, 15.0f, 15.0f},
      {"inner area's bottom row, 763", 2, 765, 0.0f, 29.8046875f},
      {"border, client (1, 1)", 1, 1, -0.029296875f, -0.0390625f},
      {"border, client (0, 0)", 0, 0, -0.05859375f, -0.078125f},
      {"left border, inner row 10", 0, 12, -0.05859375f, 0.390625f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const ViewPoint point = ToViewUnits(c.client_x, c.client_y);
    EXPECT_EQ(point.X, c.X);
    EXPECT_EQ(point.Y, c.Y);
  }
}

TEST(ViewUnits, EachPixelAddsTheSameStepEverywhere) {
  for (int x = 0; x < kClientWidth; ++x) {
    for (int y : {0, 1, 2, 200, 383}) {
      const ViewPoint here = ToViewUnits(x, y);
      const ViewPoint right = ToViewUnits(x + 1, y);
      const ViewPoint down = ToViewUnits(x, y + 1);
      ASSERT_EQ(right.X - here.X, 0.029296875f) << x << ", " << y;
      ASSERT_EQ(down.Y - here.Y, 0.0390625f) << x << ", " << y;
      ASSERT_EQ(right.Y, here.Y);
      ASSERT_EQ(down.X, here.X);
    }
  }
}

// ---- The speed product ------------------------------------------------------------------------

// X x 50 x Y with single-precision rounding after each multiply, worked out in double, where
// each product of two floats is exact, and rounded once per step.
float ExpectedSpeedProduct(float X, float Y) {
  const float times_fifty = static_cast<float>(static_cast<double>(X) * 50.0);
  return static_cast<float>(static_cast<double>(times_fifty) * static_cast<double>(Y));
}

TEST(SpeedProduct, InNormalModeKBecomesXTimesFiftyTimesY) {
  struct Case {
    const char* what;
    float X;
    float Y;
  };
  constexpr Case kCases[] = {
      {"top-left corner", 0.0f, 0.0f},
      {"left column", 0.0f, 14.8828125f},
      {"top row", 14.853515625f, 0.0f},
      {"frame centre", 7.5f, 7.5f},
      {"last visible pixel", 14.853515625f, 14.8828125f},
      {"one step from the corner", 0.029296875f, 0.0390625f},
      {"left of the inner area", -0.029296875f, 7.5f},
      {"above the inner area", 7.5f, -0.0390625f},
      {"left of and above it", -0.05859375f, -0.078125f},
      {"left of it on the top row", -0.05859375f, 0.0f},
      // Off the pixel grid the order of the two multiplies shows in the last bit.
      {"off the grid", 0x1.59c17ap+3f, 0x1.bfa0a6p+3f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PlayerVariables before = Distinctive(kForwardRun, 6, /*mode=*/0);
    PlayerVariables v = before;
    fake::FakeForms forms;
    MouseMove(v, forms, c.X, c.Y);
    EXPECT_EQ(v.k, ExpectedSpeedProduct(c.X, c.Y));
    EXPECT_EQ(std::signbit(v.k), std::signbit(c.X) != std::signbit(c.Y));
    // Only k changes in normal mode.
    before.k = v.k;
    EXPECT_EQ(AsTuple(v), AsTuple(before));
    EXPECT_TRUE(forms.log().empty());
  }
}

TEST(SpeedProduct, CentreCornerAndFarthestVisiblePoint) {
  fake::FakeForms forms;
  PlayerVariables v;
  MouseMove(v, forms, 7.5f, 7.5f);
  EXPECT_EQ(v.k, 2812.5f);
  MouseMove(v, forms, 14.853515625f, 14.8828125f);
  EXPECT_NEAR(v.k, 11053.1, 0.05);
  MouseMove(v, forms, 0.0f, 0.0f);
  EXPECT_EQ(v.k, 0.0f);
  // Off the pixel grid: X x (50 x Y) would round to 0x1.d851e8p+12 instead.
  MouseMove(v, forms, 0x1.59c17ap+3f, 0x1.bfa0a6p+3f);
  EXPECT_EQ(v.k, 0x1.d851eap+12f);
}

TEST(SpeedProduct, ANonFiniteProductIsARunTimeErrorAndLeavesKUnchanged) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    float X;
    float Y;
  };
  const Case kCases[] = {
      {"both huge", 1e30f, 1e30f},
      {"overflow of the whole product", 1e19f, 1e19f},
      {"huge, opposite signs", -1e30f, 1e30f},
      {"X times 50 overflows, then times 0", 1e37f, 0.0f},
      {"X not a number", nan, 1.0f},
      {"Y not a number", 1.0f, nan},
      {"X infinite", infinity, 2.0f},
      {"infinity times 0", 0.0f, infinity},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    fake::FakeForms forms;
    PlayerVariables v = Distinctive(kStartRun, 2, /*mode=*/0);
    const PlayerVariables before = v;
    EXPECT_THROW(MouseMove(v, forms, c.X, c.Y), fake::RunTimeError);
    EXPECT_EQ(forms.log(), std::vector<std::string>{"error"});
    EXPECT_EQ(AsTuple(v), AsTuple(before));
  }
}

TEST(SpeedProduct, LargeButFiniteAndVanishinglySmallProductsAreStored) {
  struct Case {
    float X;
    float Y;
  };
  constexpr Case kCases[] = {{1e18f, 1e18f}, {-1e18f, 1e18f}, {1e-30f, 1e-30f}, {3e36f, 2.0f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.X << " x 50 x " << c.Y);
    fake::FakeForms forms;
    PlayerVariables v;
    MouseMove(v, forms, c.X, c.Y);
    EXPECT_EQ(v.k, ExpectedSpeedProduct(c.X, c.Y));
    EXPECT_TRUE(std::isfinite(v.k));
  }
}

TEST(SpeedProduct, ANonFiniteProductEndsTheMainLoopThroughThePlatform) {
  FormRig rig;
  rig.AfterTick(1, Move(3.0f, 4.0f));
  rig.AfterTick(2, Move(std::numeric_limits<float>::quiet_NaN(), 4.0f));
  rig.forms.StopAfterPump(TickPump(10));
  EXPECT_THROW(fake::RunFormActivate(rig.form), fake::RunTimeError);
  EXPECT_EQ(rig.form.variables().k, 600.0f);
  EXPECT_EQ(rig.TickFrames(), (std::vector<int>{1, 2}));
}

// ---- The pace, as the pause counts it ----------------------------------------------------------

TEST(Pace, EachMoveSetsThePauseOfTheNextTicks) {
  FormRig rig;
  const ViewPoint left_of_view = ToViewUnits(1, 194);  // X < 0, Y > 0
  const ViewPoint top_left = ToViewUnits(2, 2);
  const ViewPoint left_border_top_row = ToViewUnits(0, 2);  // X < 0, Y = 0: k = -0
  rig.AfterTick(2, Move(left_of_view.X, left_of_view.Y));
  rig.AfterTick(4, Move(top_left.X, top_left.Y));
  rig.AfterTick(5, Move(left_border_top_row.X, left_border_top_row.Y));
  rig.AfterTick(6, Move(7.5f, 7.5f));
  ASSERT_EQ(rig.RunTicks(7), RunEnd::kScriptStopped);

  EXPECT_EQ(rig.LeftByTick(2).k, 1000000.0f);  // no move yet: the start value
  EXPECT_LT(rig.LeftByTick(3).k, 0.0f);
  EXPECT_EQ(rig.LeftByTick(5).k, 0.0f);
  EXPECT_EQ(rig.LeftByTick(7).k, 2812.5f);
  EXPECT_TRUE(std::signbit(rig.LeftByTick(6).k));  // -0 is not below 0: one step
  // A count below 0 reads no clock at all; every other pause does.
  const bool counts[] = {true, true, false, false, true, true, true};
  for (int tick = 1; tick <= 7; ++tick) {
    EXPECT_EQ(rig.ClockReadingsInTick(tick) > 0, counts[tick - 1]) << "tick " << tick;
  }
  // The pace changes the pause only, never the frames.
  EXPECT_EQ(rig.TickFrames(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST(Pace, StepsOfTheNextPauseFollowTheProduct) {
  // One step a reading, so the fake time of each pause counts its steps.
  fake::FakeForms forms;
  fake::FakePauseClock clock(kPauseStep);
  Form1 form(forms, clock);
  SetRunState(form.variables(), kStopped);
  struct Case {
    float X;
    float Y;
    std::int64_t steps;
  };
  constexpr Case kCases[] = {
      {0.0f, 0.0f, 1},                // top-left: the fastest pace
      {7.5f, 7.5f, 2813},             // 2812.5
      {-0.029296875f, 7.5f, 0},       // one coordinate negative: no step at all
      {0.029296875f, 0.0390625f, 1},  // 0.057...
      {14.853515625f, 14.8828125f, 11054},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "move to " << c.X << ", " << c.Y);
    form.Picture1_MouseMove(0, 0, c.X, c.Y);
    clock.Mark();
    form.Tick();
    EXPECT_EQ(clock.WaitedSinceMark(), c.steps * kPauseStep);
  }
}

// ---- Double-click ------------------------------------------------------------------------------

class DoubleClick : public ::testing::TestWithParam<Scenario> {};

TEST_P(DoubleClick, EndsTheProgramWithClsThenEnd) {
  FormRig rig;
  RunScenario(GetParam(), rig);
}

INSTANTIATE_TEST_SUITE_P(
    Mouse, DoubleClick,
    ::testing::Values(Scenario{"InNormalMode", {{3, DblClick()}}, {1, 2, 3}, kEnded},
                      Scenario{"InManualMode",
                               {{1, Click()}, {2, Move(1.0f, 1.0f)}, {3, DblClick()}},
                               {1, 2, 3},
                               kEnded},
                      // As the platform delivers it: the first press's Click, then the DblClick.
                      Scenario{"AsClickThenDblClickInNormalMode",
                               {{2, Click()}, {2, DblClick()}},
                               {1, 2},
                               kEnded},
                      Scenario{"AsClickThenDblClickInManualMode",
                               {{1, Click()}, {4, Click()}, {4, DblClick()}},
                               {1, 2, 3, 4},
                               kEnded},
                      Scenario{"DuringABackwardRun",
                               {{1, fake::Key('-')}, {3, Click()}, {3, DblClick()}},
                               {1, 11, 10},
                               kEnded}),
    ScenarioName());

TEST(DoubleClickHandler, ClsThenEndAndNothingElse) {
  fake::FakeForms forms;
  EXPECT_THROW(radial::DblClick(forms), ProgramEnded);
  EXPECT_EQ(forms.log(), (std::vector<std::string>{"cls", "end"}));
}

}  // namespace
}  // namespace radial::player_test
