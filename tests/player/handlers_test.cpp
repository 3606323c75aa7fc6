// The event procedures write player variables and nothing else: they never show a frame,
// never pump, never take a picture; only the tick moves and shows. Checked on direct calls and
// on long random event scripts through the platform, with the tick's invariants at every pump.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/player/player_fixture.hpp"

namespace radial::player_test {
namespace {

using fake::RunEnd;

TEST(Handlers, CalledDirectlyTheyTouchNothingButTheVariables) {
  fake::FakeForms forms;
  fake::FakePauseClock clock(std::chrono::seconds(1));
  Form1 form(forms, clock);
  form.Picture1_KeyPress(43);
  form.Picture1_KeyPress(32);
  form.Picture1_MouseMove(1, 0, 3.0f, 4.0f);
  form.Picture1_Click();
  form.Picture1_MouseMove(0, 1, 3.0f, 2.0f);
  form.Picture1_Click();
  form.Picture1_KeyPress(47);
  EXPECT_TRUE(forms.log().empty());
  EXPECT_EQ(clock.readings(), 0);
  for (const IPictureDisp* slot : form.frame_table()) EXPECT_EQ(slot, nullptr);
  // They did do their work.
  EXPECT_EQ(form.variables().n, kStepBack);
  EXPECT_EQ(form.variables().yyy, 2.0f);
}

// The window passes the button and shift states with every move, but the pace and the manual
// steps follow X and Y alone. From every run state in both modes, over moves inside the
// picture, on its edge and in its corners, each button and shift state must leave the
// variables and the record of the window exactly as a move with neither leaves them.
TEST(Handlers, ButtonAndShiftStatesPlayNoPart) {
  struct Point {
    float X;
    float Y;
  };
  constexpr Point kPath[] = {{6.0f, 5.0f},   {6.0f, 7.5f},   {0.0f, 0.0f},  {-0.06f, 3.0f},
                             {3.0f, -0.06f}, {14.9f, 14.9f}, {14.9f, 0.5f}, {2.0f, 1.0f}};
  struct Outcome {
    std::vector<PlayerVariables> after_each_move;
    std::vector<std::string> log;
  };
  const auto walk = [&](PlayerVariables start, std::int16_t button, std::int16_t shift) {
    fake::FakeForms forms;
    fake::FakePauseClock clock(std::chrono::seconds(1));
    Form1 form(forms, clock);
    form.variables() = start;
    Outcome outcome;
    for (const Point& point : kPath) {
      form.Picture1_MouseMove(button, shift, point.X, point.Y);
      outcome.after_each_move.push_back(form.variables());
    }
    outcome.log = forms.log();
    return outcome;
  };
  constexpr std::int16_t kStates[] = {0, 1, 2, 3, 4, 5, 7};
  for (RunState state : kAllRunStates) {
    for (std::int32_t mode : {0, 1}) {
      const PlayerVariables start = Distinctive(state, 7, mode);
      const Outcome expected = walk(start, 0, 0);
      for (std::int16_t button : kStates) {
        for (std::int16_t shift : kStates) {
          const Outcome outcome = walk(start, button, shift);
          SCOPED_TRACE(::testing::Message() << state << ", mode " << mode << ", button " << button
                                            << ", shift " << shift);
          ASSERT_EQ(outcome.after_each_move.size(), expected.after_each_move.size());
          for (std::size_t move = 0; move < expected.after_each_move.size(); ++move) {
            EXPECT_EQ(AsTuple(outcome.after_each_move[move]),
                      AsTuple(expected.after_each_move[move]))
                << "after move " << move + 1;
          }
          EXPECT_EQ(outcome.log, expected.log);
        }
      }
    }
  }
}

// Random input of every kind but the two that end the program, at random pumps.
void ScriptRandomInput(fake::FakeForms& forms, std::uint32_t seed, int last_pump) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> pump_of(1, last_pump);
  std::uniform_int_distribution<int> kind_of(0, 9);
  std::uniform_real_distribution<float> x_of(-0.06f, 14.9f);
  std::uniform_real_distribution<float> y_of(-0.08f, 29.8f);
  constexpr char kKeys[] = {'+', '-', '*', '/', ' ', 'a', '0'};
  std::uniform_int_distribution<int> key_of(0, sizeof kKeys - 1);
  for (int event = 0; event < last_pump; ++event) {
    const int pump = pump_of(random);
    const int kind = kind_of(random);
    if (kind < 4) {
      forms.At(pump, fake::Key(kKeys[key_of(random)]));
    } else if (kind < 9) {
      forms.At(pump, fake::Move(x_of(random), y_of(random)));
    } else {
      forms.At(pump, fake::Click());
    }
  }
}

TEST(Handlers, RandomInputNeverShowsOrPumpsAndOnlyTheTickMovesTheFrame) {
  constexpr int kTicks = 600;
  for (std::uint32_t seed : {7u, 11u, 2026u}) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    FormRig rig;
    ScriptRandomInput(rig.forms, seed, fake::TickPump(kTicks));
    // The handlers of a pump must leave the frame index alone.
    std::vector<std::string> faults;
    int l_before_events = 0;
    rig.forms.OnPump([&](int) { l_before_events = rig.form.variables().l; });
    rig.forms.AfterPumpEvents([&](int pump) {
      if (rig.form.variables().l != l_before_events) {
        faults.push_back("l changed in pump " + std::to_string(pump));
      }
    });
    ASSERT_EQ(rig.RunTicks(kTicks), RunEnd::kScriptStopped);

    EXPECT_EQ(rig.forms.calls_from_handlers(), 0);
    EXPECT_EQ(rig.forms.pumps(), fake::TickPump(kTicks));
    ASSERT_EQ(rig.forms.shown().size(), static_cast<std::size_t>(kTicks) + 1);
    EXPECT_TRUE(faults.empty()) << faults.front();
    const std::vector<int> frames = rig.TickFrames();
    for (int tick = 1; tick <= kTicks; ++tick) {
      const PlayerVariables& v = rig.LeftByTick(tick);
      ASSERT_GE(v.l, 0) << "tick " << tick;
      ASSERT_LE(v.l, kFrameCount - 1) << "tick " << tick;
      const RunState state = RunStateOf(v);
      ASSERT_TRUE(fake::RunStateIndex(state).has_value()) << "tick " << tick << ": " << state;
      ASSERT_TRUE(v.nm == 0 || v.nm == 1) << "tick " << tick;
      // The tick shows exactly the frame it moved to.
      ASSERT_EQ(frames[static_cast<std::size_t>(tick - 1)], v.l) << "tick " << tick;
      // A tick moves at most two frames.
      if (tick > 1) {
        const int previous = rig.LeftByTick(tick - 1).l;
        const int distance = (v.l - previous + kFrameCount) % kFrameCount;
        ASSERT_TRUE(distance <= 2 || distance >= 10) << "tick " << tick;
      }
    }
  }
}

}  // namespace
}  // namespace radial::player_test
