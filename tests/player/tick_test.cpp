// The tick's frame moves: every run state against every pending command, the wraps at the
// ends of the frame sequence, and long random command sequences checked against the run-state
// table and the tick's invariants.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>

#include "player/player.hpp"
#include "tests/player/player_fixture.hpp"

namespace radial::player_test {
namespace {

constexpr std::int16_t kNoCommand = 0;  // marks "no pending command" in the tables below

struct TickCase {
  RunState before;
  std::int16_t command;  // left in n by a handler, or kNoCommand
  int move;              // frames moved, counted from the frame the previous tick showed
  RunState after;
};

// The two run-state tables, row by row: what each run state does with each pending command.
constexpr TickCase kTickTable[] = {
    // No command: each run goes on, stopped stays put.
    {kStartRun, kNoCommand, +1, kStartRun},
    {kForwardRun, kNoCommand, +1, kForwardRun},
    {kBackwardRun, kNoCommand, -1, kBackwardRun},
    {kStopped, kNoCommand, 0, kStopped},
    // "+": two forward from anywhere, then a forward run.
    {kStartRun, kRunForward, +2, kForwardRun},
    {kForwardRun, kRunForward, +2, kForwardRun},
    {kBackwardRun, kRunForward, +2, kForwardRun},
    {kStopped, kRunForward, +2, kForwardRun},
    // "-": two back from anywhere, then a backward run.
    {kStartRun, kRunBackward, -2, kBackwardRun},
    {kForwardRun, kRunBackward, -2, kBackwardRun},
    {kBackwardRun, kRunBackward, -2, kBackwardRun},
    {kStopped, kRunBackward, -2, kBackwardRun},
    // "*": one forward in the start run or when stopped; a run stops on the frame shown.
    {kStartRun, kStepForward, +1, kStopped},
    {kForwardRun, kStepForward, 0, kStopped},
    {kBackwardRun, kStepForward, 0, kStopped},
    {kStopped, kStepForward, +1, kStopped},
    // "/": one back in the start run or when stopped; a run stops on the frame shown.
    {kStartRun, kStepBack, -1, kStopped},
    {kForwardRun, kStepBack, 0, kStopped},
    {kBackwardRun, kStepBack, 0, kStopped},
    {kStopped, kStepBack, -1, kStopped},
};

PlayerVariables Before(const TickCase& row, int frame) {
  PlayerVariables v = Distinctive(row.before, frame, /*mode=*/1);
  if (row.command != kNoCommand) v.n = row.command;
  return v;
}

TEST(TickTable, EveryRunStateAndCommandMovesAsTheTableSaysFromEveryFrame) {
  for (const TickCase& row : kTickTable) {
    for (int frame = 0; frame < 12; ++frame) {
      SCOPED_TRACE(::testing::Message()
                   << row.before << ", command " << row.command << ", from frame " << frame);
      const PlayerVariables before = Before(row, frame);
      PlayerVariables v = before;
      MoveFrame(v);
      EXPECT_EQ(v.l, (frame + row.move + kFrameCount) % kFrameCount);
      EXPECT_EQ(RunStateOf(v), row.after);
      // The tick writes l, n, m and mm only.
      PlayerVariables others = v;
      others.l = before.l;
      SetRunState(others, RunStateOf(before));
      EXPECT_EQ(AsTuple(others), AsTuple(before));
    }
  }
}

TEST(TickTable, TheWrapsAtTheEndsOfTheSequence) {
  struct Wrap {
    RunState before;
    std::int16_t command;
    int from;
    int to;
  };
  constexpr Wrap kWraps[] = {
      {kStartRun, kNoCommand, 11, 0},
      {kForwardRun, kNoCommand, 11, 0},
      {kBackwardRun, kNoCommand, 0, 11},
      {kStartRun, kRunForward, 11, 1},  // "+" after frame 11 shows frame 1
      {kStopped, kRunForward, 10, 0},
      {kBackwardRun, kRunBackward, 0, 10},  // "-" after frame 0 shows frame 10
      {kForwardRun, kRunBackward, 1, 11},
      {kStartRun, kStepBack, 0, 11},  // "/" in the start run after frame 0 shows frame 11
      {kStopped, kStepBack, 0, 11},
      {kStopped, kStepForward, 11, 0},
      {kForwardRun, kStepForward, 11, 11},
      {kBackwardRun, kStepBack, 0, 0},
  };
  for (const Wrap& wrap : kWraps) {
    SCOPED_TRACE(::testing::Message()
                 << wrap.before << ", command " << wrap.command << ", from frame " << wrap.from);
    PlayerVariables v;
    v.l = wrap.from;
    SetRunState(v, wrap.before);
    if (wrap.command != kNoCommand) v.n = wrap.command;
    MoveFrame(v);
    EXPECT_EQ(v.l, wrap.to);
  }
}

TEST(TickTable, AStoppedAnimationShowsTheSameFrameTickAfterTick) {
  PlayerVariables v;
  v.l = 7;
  SetRunState(v, kStopped);
  for (int tick = 0; tick < 30; ++tick) {
    MoveFrame(v);
    ASSERT_EQ(v.l, 7);
    ASSERT_EQ(RunStateOf(v), kStopped);
  }
}

// Long random command sequences, the tick against the run-state table row by row.
TEST(TickInvariants, RandomCommandSequencesKeepTheFrameAndRunStateValid) {
  constexpr std::int16_t kCommands[] = {kNoCommand, kRunForward, kRunBackward, kStepForward,
                                        kStepBack};
  for (std::uint32_t seed : {1u, 2u, 3u, 20240601u}) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pick(0, 4);
    PlayerVariables v;
    SetStartValues(v);
    RunState state = kStartRun;  // the table's own bookkeeping
    int frame = 0;
    for (int tick = 0; tick < 20000; ++tick) {
      // Most ticks take no command, so runs get to run.
      const std::int16_t command = random() % 3 == 0 ? kCommands[pick(random)] : kNoCommand;
      if (command != kNoCommand) v.n = command;
      MoveFrame(v);

      ASSERT_GE(v.l, 0) << "tick " << tick;
      ASSERT_LE(v.l, kFrameCount - 1) << "tick " << tick;
      const RunState now = RunStateOf(v);
      ASSERT_TRUE(fake::RunStateIndex(now).has_value()) << "tick " << tick << ": " << now;

      std::optional<TickCase> row;
      for (const TickCase& candidate : kTickTable) {
        if (candidate.before == state && candidate.command == command) row = candidate;
      }
      ASSERT_TRUE(row.has_value());
      frame = (frame + row->move + kFrameCount) % kFrameCount;
      state = row->after;
      ASSERT_EQ(v.l, frame) << "tick " << tick;
      ASSERT_EQ(now, state) << "tick " << tick;
    }
  }
}

TEST(StartValues, SetPaceAndStartRunAndLeaveEverythingElse) {
  // Not a state the loading can leave, so that a write to l, m or mm shows.
  PlayerVariables v = Distinctive(kBackwardRun, 7, /*mode=*/1);
  v.n = kStepBack;
  PlayerVariables expected = v;
  SetStartValues(v);
  expected.n = 1;
  expected.k = 1000000.0f;
  EXPECT_EQ(AsTuple(v), AsTuple(expected));
}

}  // namespace
}  // namespace radial::player_test
