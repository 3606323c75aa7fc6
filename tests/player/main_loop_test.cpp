// Form_Activate on the fake platform: the loading sequence, the start values, one frame and
// one pump a tick, ending during the loading, and the frame index check when showing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/player/player_fixture.hpp"

namespace radial::player_test {
namespace {

using fake::DblClick;
using fake::Escape;
using fake::Key;
using fake::kLoadingPumps;
using fake::kNoPicture;
using fake::LoadingPump;
using fake::Move;
using fake::RunEnd;
using fake::TickPump;

// The log shows that each slot's "take" comes before that slot's pump. Frame 0 is taken and shown
// before any pump runs.
TEST(LoadingSequence, FrameZeroFirstThenElevenPumpsEachAfterItsSlot) {
  FormRig rig;
  // Two ticks are run, so the log ends with exactly two show/pump pairs after the loading.
  ASSERT_EQ(rig.RunTicks(2), RunEnd::kScriptStopped);

  std::vector<std::string> expected = {"take 1", "show 0"};
  // For slot 1 this adds "take 2" and then "pump" with the number of LoadingPump(1), so slot n's
  // frame is loaded before pump n runs.
  for (int slot = 1; slot <= 11; ++slot) {
    expected.push_back("take " + std::to_string(slot + 1));
    expected.push_back("pump " + std::to_string(LoadingPump(slot)));
  }
  // The tick pumps carry on the count after the loading pumps, as 12 and 13.
  expected.insert(expected.end(), {"show 1", "pump 12", "show 2", "pump 13"});
  EXPECT_EQ(rig.forms.log(), expected);
}

TEST(LoadingSequence, AtPumpJSlotsZeroToJHoldTheirFramesAndTheRestAreEmpty) {
  FormRig rig;
  std::vector<std::vector<int>> table_at_pump;  // the frame in each slot, as each pump began
  // The callback takes a snapshot of the whole frame table as each pump begins. Pumps after the
  // loading are skipped, so only loading states are kept.
  rig.forms.OnPump([&](int pump) {
    if (pump > kLoadingPumps) return;
    std::vector<int> slots;
    for (const IPictureDisp* picture : rig.form.frame_table()) {
      slots.push_back(rig.forms.FrameOf(picture));
    }
    table_at_pump.push_back(slots);
  });
  // One tick is enough, because only the loading pumps are recorded.
  ASSERT_EQ(rig.RunTicks(1), RunEnd::kScriptStopped);

  // There is one snapshot for each of the eleven loading pumps.
  ASSERT_EQ(table_at_pump.size(), 11u);
  for (int pump = 1; pump <= kLoadingPumps; ++pump) {
    SCOPED_TRACE(::testing::Message() << "pump " << pump);
    for (int slot = 0; slot < kFrameTableSlots; ++slot) {
      // At pump 3, slots 0 to 3 hold frames 0 to 3 and every later slot reads kNoPicture. Because
      // pump never goes past eleven, slot 12 is expected empty at every pump.
      const int expected = slot <= pump ? slot : kNoPicture;
      EXPECT_EQ(table_at_pump[static_cast<std::size_t>(pump - 1)][static_cast<std::size_t>(slot)],
                expected)
          << "slot " << slot;
    }
  }
}

TEST(MainLoop, WithoutInputShowsOneFrameAfterAnotherAndWrapsAfterEleven) {
  FormRig rig;
  ASSERT_EQ(rig.RunTicks(30), RunEnd::kScriptStopped);

  std::vector<int> expected;
  // Tick n expects frame n modulo kFrameCount, so the frames climb from 1 and then wrap back to 0.
  for (int tick = 1; tick <= 30; ++tick) expected.push_back(tick % kFrameCount);
  // TickFrames leaves out this loading frame, so the only place it is checked is the first entry
  // of shown().
  EXPECT_EQ(rig.forms.shown().front(), 0);  // the loading's frame 0
  EXPECT_EQ(rig.TickFrames(), expected);
  EXPECT_EQ(rig.forms.pumps(), kLoadingPumps + 30);  // one pump a tick
}

TEST(MainLoop, EveryTickShowsOncePausesThenPumpsOnceAlsoWhenStopped) {
  FormRig rig;
  // The stop key arrives after tick 3. Every tick from then on shows frame 2, yet each tick still
  // shows a frame, pauses and pumps.
  rig.AfterTick(3, Key('/'));
  ASSERT_EQ(rig.RunTicks(8), RunEnd::kScriptStopped);

  EXPECT_EQ(rig.TickFrames(), (std::vector<int>{1, 2, 3, 2, 2, 2, 2, 2}));
  // After the loading the log is show, pump, show, pump, ... with the pause's clock readings
  // made before each pump.
  const std::vector<std::string>& log = rig.forms.log();
  // The loading writes "take 1" and "show 0", then a take and a pump for each loading pump: 2 + 2
  // x 11 = 24 entries.
  const std::size_t loading_entries = 2 + 2 * kLoadingPumps;
  // That is 24 loading entries plus one show and one pump for each of the 8 ticks, 40 in all.
  ASSERT_EQ(log.size(), loading_entries + 2 * 8);
  for (int tick = 1; tick <= 8; ++tick) {
    SCOPED_TRACE(::testing::Message() << "tick " << tick);
    // Tick 1 starts at entry 24, tick 2 at entry 26, and so on.
    const std::size_t at = loading_entries + 2 * static_cast<std::size_t>(tick - 1);
    // rfind with a start position of 0 returns 0 only when the entry begins with "show ".
    EXPECT_EQ(log[at].rfind("show ", 0), 0u) << log[at];
    EXPECT_EQ(log[at + 1], "pump " + std::to_string(TickPump(tick)));
    // The pause reads the clock in every tick, including the stopped ones after tick 3.
    EXPECT_GT(rig.ClockReadingsInTick(tick), 0);
  }
}

TEST(MainLoop, StartValuesComeRightAfterTheLoading) {
  FormRig rig;
  ASSERT_EQ(rig.RunTicks(2), RunEnd::kScriptStopped);
  // Before the start values every variable is still 0.
  EXPECT_EQ(AsTuple(rig.AtPump(LoadingPump(11))), AsTuple(PlayerVariables{}));
  // These are the variables as tick 1 left them. Tick 1 moved l from the start frame 0 to 1.
  const PlayerVariables& first = rig.LeftByTick(1);
  EXPECT_EQ(first.l, 1);
  EXPECT_EQ(RunStateOf(first), kStartRun);
  EXPECT_EQ(first.k, 1000000.0f);
}

TEST(MainLoop, SlotTwelveStaysEmptyAndSlotsHoldTheirFramesThroughout) {
  FormRig rig;
  std::vector<std::string> faults;
  rig.forms.OnPump([&](int pump) {
    const auto& table = rig.form.frame_table();
    // Slot 12 is checked at every pump, including the loading ones.
    if (table[12] != nullptr) faults.push_back("slot 12 filled at pump " + std::to_string(pump));
    // Slots 0 to 11 are checked only after the loading, because during the loading the later slots
    // are still legitimately empty.
    if (pump > kLoadingPumps) {
      for (int slot = 0; slot < 12; ++slot) {
        if (rig.forms.FrameOf(table[static_cast<std::size_t>(slot)]) != slot) {
          faults.push_back("slot " + std::to_string(slot) + " wrong at pump " +
                           std::to_string(pump));
        }
      }
    }
  });
  // Input of every kind, which must not touch the table.
  rig.forms.At(LoadingPump(4), {Key('+'), Move(3.0f, 4.0f), fake::Click()});
  rig.AfterTick(2, {Key('-'), Move(5.0f, 6.0f)});
  rig.AfterTick(5, fake::Click());
  ASSERT_EQ(rig.RunTicks(40), RunEnd::kScriptStopped);
  // gtest streams the message only when the expectation fails, so front() is never read from an
  // empty vector.
  EXPECT_TRUE(faults.empty()) << faults.front();
  // No frame shown, whether in the loading or in a tick, may come from an empty slot.
  for (int shown : rig.forms.shown()) EXPECT_NE(shown, kNoPicture);
}

// ---- Ending while the frames load -----------------------------------------------------------

struct EndDuringLoading {
  // Printed by PrintTo and used as the name of each instantiated test.
  const char* name;
  fake::InputEvent ending;
  // The pump number at which the ending event is delivered. It is also the expected total pump
  // count.
  int pump;
  // Lets gtest print a parameter by its name instead of dumping its bytes.
  friend void PrintTo(const EndDuringLoading& value, std::ostream* out) { *out << value.name; }
};

class EndWhileLoading : public ::testing::TestWithParam<EndDuringLoading> {};

TEST_P(EndWhileLoading, LeavesTheRemainingSlotsEmptyAndRunsNoTick) {
  const EndDuringLoading& end = GetParam();
  FormRig rig;
  rig.forms.At(end.pump, end.ending);
  rig.forms.At(end.pump, Key('+'));  // never delivered: nothing runs after End
  // The run ends with kProgramEnded, not the script's stop, before any of the five ticks runs.
  ASSERT_EQ(rig.RunTicks(5), RunEnd::kProgramEnded);

  // The platform must record the screen clear before the end.
  EXPECT_TRUE(rig.forms.EndedAfterCls());
  EXPECT_EQ(rig.forms.pumps(), end.pump);
  // Only the loading's frame 0 is ever shown.
  EXPECT_EQ(rig.forms.shown(), std::vector<int>{0});
  const auto& table = rig.form.frame_table();
  for (int slot = 0; slot < kFrameTableSlots; ++slot) {
    // Slots numbered up to the ending pump keep their frames. Loading stops there, so every later
    // slot stays empty.
    EXPECT_EQ(rig.forms.FrameOf(table[static_cast<std::size_t>(slot)]),
              slot <= end.pump ? slot : kNoPicture)
        << "slot " << slot;
  }
  EXPECT_EQ(rig.form.variables().n, 0);  // the "+" after End never ran
  // No tick ran, so the pause never read the clock.
  EXPECT_EQ(rig.clock.readings(), 0);
}

// The ending events are tried at the first, a middle and the last loading pump. The lambda turns
// each parameter's name into the test name.
INSTANTIATE_TEST_SUITE_P(
    Loading, EndWhileLoading,
    ::testing::Values(EndDuringLoading{"EscapeAtFirstPump", Escape(), LoadingPump(1)},
                      EndDuringLoading{"EscapeAtPump6", Escape(), LoadingPump(6)},
                      EndDuringLoading{"EscapeAtLastPump", Escape(), LoadingPump(11)},
                      EndDuringLoading{"DoubleClickAtPump3", DblClick(), LoadingPump(3)},
                      EndDuringLoading{"DoubleClickAtLastPump", DblClick(), LoadingPump(11)}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Input while the frames load ------------------------------------------------------------

TEST(InputWhileLoading, CommandsAndPaceAreOverwrittenByTheStartValues) {
  FormRig rig;
  rig.forms.At(LoadingPump(2), Key('+'));
  rig.forms.At(LoadingPump(3), Move(7.5f, 7.5f));
  rig.forms.At(LoadingPump(9), Key('-'));
  rig.forms.At(LoadingPump(11), {Move(1.0f, 2.0f), Key('/')});
  ASSERT_EQ(rig.RunTicks(4), RunEnd::kScriptStopped);

  // The handlers did run while loading...
  EXPECT_EQ(rig.AtPump(LoadingPump(4)).n, kRunForward);
  // The move gave 7.5 x 50 x 7.5 = 375 x 7.5 = 2812.5.
  EXPECT_EQ(rig.AtPump(LoadingPump(4)).k, 2812.5f);
  // ...but the start values win, and the start run begins from frame 0.
  EXPECT_EQ(rig.LeftByTick(1).k, 1000000.0f);
  EXPECT_EQ(RunStateOf(rig.LeftByTick(1)), kStartRun);
  // Despite the stop and the backward key, the ticks run forward from frame 0.
  EXPECT_EQ(rig.TickFrames(), (std::vector<int>{1, 2, 3, 4}));
}

TEST(InputWhileLoading, AClickSwitchesManualModeOnAndTheStartRunStillBegins) {
  FormRig rig;
  rig.forms.At(LoadingPump(5), fake::Click());
  ASSERT_EQ(rig.RunTicks(4), RunEnd::kScriptStopped);

  // Unlike n and k, the manual flag set while loading survives the start values.
  EXPECT_EQ(rig.LeftByTick(1).nm, 1);
  EXPECT_EQ(RunStateOf(rig.LeftByTick(1)), kStartRun);
  EXPECT_EQ(rig.LeftByTick(1).k, 1000000.0f);
  EXPECT_EQ(rig.TickFrames(), (std::vector<int>{1, 2, 3, 4}));
}

// ---- Showing a frame: the frame index check -------------------------------------------------

struct ShownIndex {
  int l;
  bool error;
  // Slot 12 lies inside the table but is empty, so the view is given kNoPicture.
  int shown;  // what the view is given when there is no error
};

TEST(ShowFrame, IndexOutsideTheFrameTableIsARunTimeErrorAndShowsNothing) {
  constexpr ShownIndex kCases[] = {
      {0, false, 0},           {11, false, 11},
      {12, false, kNoPicture},  // slot 12 is inside the table, and empty
      {13, true, 0},           {-1, true, 0},
      {1000, true, 0},
  };
  for (const ShownIndex& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "l = " << c.l);
    FormRig rig;
    // Fills the frame table directly, without going through the main loop.
    rig.form.LoadFrames();
    // Stopped, so the tick shows l as it is.
    SetRunState(rig.form.variables(), kStopped);
    rig.form.variables().l = c.l;
    // A product of 0 keeps the tick's pause to one step.
    rig.form.variables().k = 0.0f;
    // Baselines are taken so that only what this one Tick adds is compared.
    const std::size_t shown_before = rig.forms.shown().size();
    const int pumps_before = rig.forms.pumps();
    if (c.error) {
      // The error is raised before anything is shown and before the tick's pump. The platform logs
      // "error" as its last entry.
      EXPECT_THROW(rig.form.Tick(), fake::RunTimeError);
      EXPECT_EQ(rig.forms.shown().size(), shown_before);
      EXPECT_EQ(rig.forms.log().back(), "error");
      EXPECT_EQ(rig.forms.pumps(), pumps_before);
    } else {
      rig.form.Tick();
      ASSERT_EQ(rig.forms.shown().size(), shown_before + 1);
      EXPECT_EQ(rig.forms.shown().back(), c.shown);
    }
  }
}

TEST(ShowFrame, ACorruptFrameIndexInTheMainLoopReachesThePlatformUncaught) {
  FormRig rig;
  // The index is corrupted during tick 3's pump, so tick 4 is the one that throws.
  rig.forms.OnPump([&](int pump) {
    if (pump != TickPump(3)) return;
    // Stopped, so the next tick keeps l at -1 and shows it.
    SetRunState(rig.form.variables(), kStopped);
    rig.form.variables().l = -1;
  });
  // This limit ends the run if no error is raised, so a failing check cannot loop without end.
  rig.forms.StopAfterPump(TickPump(10));
  EXPECT_THROW(fake::RunFormActivate(rig.form), fake::RunTimeError);
  // Only ticks 1 to 3 showed a frame; tick 4 threw before showing.
  EXPECT_EQ(rig.TickFrames(), (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace radial::player_test
