// The manual mode: what a click saves and puts back, what a manual move writes, and event
// scripts through the platform showing the frames the ticks then show.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/player/player_fixture.hpp"

namespace radial::player_test {
namespace {

using fake::Click;
using fake::Key;
using fake::Move;
using fake::RunEnd;

// ---- The handlers on the variables ----------------------------------------------------------

TEST(ClickHandler, EnteringSavesTheRunAndLeavingPutsItBack) {
  std::vector<PlayerVariables> befores;
  // One starting point for each run state, all in normal mode (mode 0).
  for (RunState state : kAllRunStates) befores.push_back(Distinctive(state, 5, /*mode=*/0));
  // Backward runs that also carry each pending command in n, so the saved n1 is checked for every
  // command value.
  for (std::int16_t pending : {kRunForward, kRunBackward, kStepForward, kStepBack}) {
    PlayerVariables v = Distinctive(kBackwardRun, 5, /*mode=*/0);
    v.n = pending;
    befores.push_back(v);
  }
  for (const PlayerVariables& before : befores) {
    SCOPED_TRACE(::testing::Message()
                 << "entered with n=" << before.n << " m=" << before.m << " mm=" << before.mm);
    PlayerVariables v = before;
    // Entering sets nm to 1 and copies n, m and mm into n1, m1 and mm1. Every other variable is
    // left as it was.
    radial::Click(v);
    PlayerVariables entered = before;
    entered.nm = 1;
    entered.n1 = before.n;
    entered.m1 = before.m;
    entered.mm1 = before.mm;
    EXPECT_EQ(AsTuple(v), AsTuple(entered));

    // Whatever happens in between, leaving puts back n, m and mm as they were at entry.
    v.l = 9;
    // These changes imitate manual steps and moves made while in manual mode.
    SetRunState(v, kForwardRun);
    v.k = 50000.0f;
    v.yyy = 3.0f;
    // The second click leaves manual mode. l, k and yyy keep their changed values; only nm and the
    // run state are restored.
    radial::Click(v);
    PlayerVariables left = v;
    left.nm = 0;
    SetRunState(left, RunStateOf(before));
    EXPECT_EQ(AsTuple(v), AsTuple(left));
  }
}

// In manual mode (mode 1) a move sets k to 50000, stores Y in yyy, and picks the step from Y
// against the previous yyy. Y below yyy steps back; equal or greater steps forward.
TEST(ManualMove, StepsForwardWhenYDidNotGoUpAndBackWhenItDid) {
  struct Case {
    float yyy;
    float X;
    float Y;
    std::int16_t n;
  };
  // With yyy 8, a Y of 7.9609375 is one pixel step (0.0390625) higher, so it steps back. A Y of 8
  // exactly steps forward.
  constexpr Case kCases[] = {
      {0.0f, 5.0f, 0.0f, kStepForward},      // same height: forward
      {0.0f, 5.0f, 14.0f, kStepForward},     // down
      {0.0f, 5.0f, -0.0390625f, kStepBack},  // up, onto the border
      {8.0f, 5.0f, 7.9609375f, kStepBack},   // one pixel up
      {8.0f, 5.0f, 8.0f, kStepForward},     {8.0f, 5.0f, 8.0390625f, kStepForward},
      {8.0f, -3.0f, 2.0f, kStepBack},     // X plays no part...
      {8.0f, 1e30f, 9.0f, kStepForward},  // ...not even a huge one
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "yyy " << c.yyy << ", move to " << c.X << ", " << c.Y);
    fake::FakeForms forms;
    PlayerVariables before = Distinctive(kForwardRun, 4, /*mode=*/1);
    before.yyy = c.yyy;
    PlayerVariables v = before;
    MouseMove(v, forms, c.X, c.Y);
    PlayerVariables expected = before;
    expected.k = 50000.0f;
    expected.n = c.n;
    expected.yyy = c.Y;
    EXPECT_EQ(AsTuple(v), AsTuple(expected));
    // A manual move makes no platform call at all.
    EXPECT_TRUE(forms.log().empty());
  }
}

// ---- Scripts through the platform -------------------------------------------------------------

class ManualMode : public ::testing::TestWithParam<Scenario> {};

TEST_P(ManualMode, TheTicksShowTheseFrames) {
  FormRig rig;
  // RunScenario plays the scenario's events and checks what it expects.
  RunScenario(GetParam(), rig);
}

// Each entry gives a name, then events keyed by a number (0 falls within the loading), then the
// frames the ticks show, then the run state at the end, and optionally pace values by tick. In the
// first entry, '+' jumps from frame 1 to 3, and the click at 3 does not stop the run. The move at
// 5 stops it on 6 and changes k from 1000000 to 50000.
const Scenario kManualScenarios[] = {
    // -- Entering, and the first move --
    {"EnteringDoesNotStopAForwardRunUntilTheFirstMove",
     {{1, Key('+')}, {3, Click()}, {5, Move(5.0f, 3.0f)}},
     {1, 3, 4, 5, 6, 6, 6},
     kStopped,
     {{5, 1000000.0f}, {6, 50000.0f}}},
    {"FirstMoveStopsABackwardRunOnTheFrameShown",
     {{1, Key('-')}, {3, Click()}, {4, Move(5.0f, 3.0f)}},
     {1, 11, 10, 9, 9, 9},
     kStopped},
    {"FirstMoveUpwardAlsoStopsABackwardRunOnTheFrameShown",
     {{1, Key('-')}, {3, Click()}, {4, Move(5.0f, -0.0390625f)}},
     {1, 11, 10, 9, 9, 9},
     kStopped},
    {"FirstMoveStopsAForwardRunStartedWhileManual",
     {{1, Click()}, {2, Key('+')}, {4, Move(5.0f, 3.0f)}},
     {1, 2, 4, 5, 5, 5},
     kStopped},
    {"FirstMoveStepsInTheStartRun",
     {{2, Click()}, {3, Move(5.0f, 3.0f)}},
     {1, 2, 3, 4, 4},
     kStopped},
    {"FirstMoveStepsWhenStoppedAndEachLaterMoveSteps",
     {{1, Key('/')},
      {2, Click()},
      {4, Move(5.0f, 5.0f)},
      {5, Move(5.0f, 5.0f)},
      {6, Move(5.0f, 2.0f)}},
     {1, 0, 0, 0, 1, 2, 1, 1},
     kStopped,
     {{4, 1000000.0f}, {5, 50000.0f}}},
    // -- What the first move compares with --
    {"FirstManualMoveAfterStartComparesWithZeroAndStepsForward",
     {{1, Key('/')}, {2, Move(3.0f, 12.0f)}, {3, Click()}, {4, Move(3.0f, 0.5f)}},
     {1, 0, 0, 0, 1, 1},
     kStopped,
     {{3, 1800.0f}, {5, 50000.0f}}},
    {"ReentryComparesWithTheLastManualYNotWithThePointerAtTheClick",
     {{1, Key('/')},
      {2, Click()},
      {3, Move(1.0f, 8.0f)},
      {4, Click()},
      {5, Move(1.0f, 2.0f)},
      {6, Click()},
      {7, Move(1.0f, 4.0f)}},
     {1, 0, 0, 1, 1, 1, 1, 0, 0},
     kStopped,
     {{6, 100.0f}, {8, 50000.0f}}},
    {"ReentryInTheStartRunStepsBackOnAMoveUp",
     {{1, Click()}, {2, Move(1.0f, 8.0f)}, {3, Click()}, {5, Click()}, {5, Move(1.0f, 2.0f)}},
     {1, 2, 3, 4, 5, 4, 4},
     kStopped},
    // -- Moves within one pause --
    {"SeveralMovesInOnePauseStepOnceTheWayOfTheLast",
     {{1, Key('/')},
      {2, Click()},
      {3, Move(1.0f, 3.0f)},
      {3, Move(1.0f, 6.0f)},
      {3, Move(1.0f, 5.0f)},
      {4, Move(1.0f, 5.0f)}},
     {1, 0, 0, 11, 0, 0},
     kStopped},
    {"SeveralMovesDownInOnePauseStepOnce",
     {{1, Key('/')},
      {2, Click()},
      {3, Move(1.0f, 3.0f)},
      {3, Move(1.0f, 6.0f)},
      {3, Move(1.0f, 9.0f)}},
     {1, 0, 0, 1, 1},
     kStopped},
    {"AMoveAtTheSameHeightStepsForward",
     {{1, Key('/')},
      {2, Click()},
      {3, Move(1.0f, 6.0f)},
      {4, Move(9.0f, 6.0f)},
      {5, Move(2.0f, 6.0f)}},
     {1, 0, 0, 1, 2, 3, 3},
     kStopped},
    // -- Leaving --
    {"LeavingPutsBackAForwardRunAndKeepsTheManualPaceUntilTheNextMove",
     {{1, Key('+')},
      {3, Click()},
      {4, Move(5.0f, 5.0f)},
      {5, Move(5.0f, 6.0f)},
      {6, Move(5.0f, 7.0f)},
      {7, Click()},
      {9, Move(7.5f, 7.5f)}},
     {1, 3, 4, 5, 5, 6, 7, 8, 9, 10},
     kForwardRun,
     {{8, 50000.0f}, {9, 50000.0f}, {10, 2812.5f}}},
    {"LeavingPutsBackABackwardRunFromWhereStepsLeftIt",
     {{1, Key('-')}, {3, Click()}, {4, Move(5.0f, 5.0f)}, {5, Move(5.0f, 6.0f)}, {6, Click()}},
     {1, 11, 10, 9, 9, 10, 9, 8},
     kBackwardRun,
     {{8, 50000.0f}}},
    {"LeavingPutsBackTheStartRun",
     {{2, Click()}, {3, Move(1.0f, 1.0f)}, {5, Click()}},
     {1, 2, 3, 4, 4, 5, 6},
     kStartRun},
    {"LeavingKeepsAStoppedAnimationStopped",
     {{1, Key('/')}, {2, Click()}, {3, Move(1.0f, 1.0f)}, {4, Click()}},
     {1, 0, 0, 1, 1, 1},
     kStopped},
    {"AKeyCommandInManualModeGivesWayToTheSavedRunOnLeaving",
     {{1, Click()}, {2, Key('-')}, {4, Click()}},
     {1, 2, 0, 11, 0, 1},
     kStartRun},
    {"AMoveReplacesAPendingKeyCommand",
     {{1, Click()}, {2, Key('+')}, {2, Move(1.0f, 5.0f)}},
     {1, 2, 3, 3},
     kStopped},
    {"AKeyAfterAMoveReplacesTheStepButTheManualPaceStays",
     {{1, Click()}, {2, Move(1.0f, 5.0f)}, {2, Key('-')}},
     {1, 2, 0, 11},
     kBackwardRun,
     {{4, 50000.0f}}},
    // -- Two clicks without a move --
    {"TwoClicksWithoutAMoveLeaveABackwardRunAsItWas",
     {{1, Key('-')}, {3, Click()}, {4, Click()}},
     {1, 11, 10, 9, 8, 7},
     kBackwardRun,
     {{4, 1000000.0f}, {6, 1000000.0f}}},
    {"TwoClicksInOnePauseLeaveAForwardRunAsItWas",
     {{1, Key('+')}, {3, Click()}, {3, Click()}},
     {1, 3, 4, 5, 6},
     kForwardRun},
    // -- Clicks while the frames load --
    {"AClickWhileLoadingLetsTheStartRunBeginAndLeavingThenStops",
     {{0, Click()}, {3, Click()}},
     {1, 2, 3, 3, 3},
     kStopped},
    {"AClickWhileLoadingThenAMoveStepsAndStops",
     {{0, Click()}, {2, Move(1.0f, 3.0f)}},
     {1, 2, 3, 3},
     kStopped,
     {{1, 1000000.0f}, {3, 50000.0f}}},
    {"AKeyBeforeAClickWhileLoadingIsPutBackOnLeaving",
     {{0, Key('+')}, {0, Click()}, {3, Click()}},
     {1, 2, 3, 5, 6},
     kForwardRun},
};

// ScenarioName() names each instance after its scenario.
INSTANTIATE_TEST_SUITE_P(Scripts, ManualMode, ::testing::ValuesIn(kManualScenarios),
                         ScenarioName());

}  // namespace
}  // namespace radial::player_test
