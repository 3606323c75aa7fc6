// The key handler: which codes give a command, that nothing but n changes, that Escape ends
// the program from every state, and that one pending command is all n holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "tests/player/player_fixture.hpp"

namespace radial::player_test {
namespace {

using fake::Click;
using fake::Escape;
using fake::Key;
using fake::RunEnd;
using fake::TickPump;

struct KeyCase {
  const char* what;
  std::int16_t KeyAscii;
  std::optional<std::int16_t> n;  // the command left in n; nullopt: the key is ignored
};

constexpr KeyCase kKeyTable[] = {
    // The four commands, typed on the main keyboard or the keypad (the same codes).
    {"minus", 45, kRunBackward},
    {"plus", 43, kRunForward},
    {"slash", 47, kStepBack},
    {"star", 42, kStepForward},
    // Everything else is ignored.
    {"space", 32, std::nullopt},
    {"letter a", 97, std::nullopt},
    {"letter Z", 90, std::nullopt},
    {"digit 0", 48, std::nullopt},
    {"digit 9", 57, std::nullopt},
    {"Enter", 13, std::nullopt},
    {"Backspace", 8, std::nullopt},
    {"Tab", 9, std::nullopt},
    {"code 0", 0, std::nullopt},
    {"comma, next to plus", 44, std::nullopt},
    {"full stop, next to minus", 46, std::nullopt},
    {"equals, plus's unshifted key", 61, std::nullopt},
    {"underscore, minus's shifted key", 95, std::nullopt},
    {"code 127", 127, std::nullopt},
    {"code above 127", 200, std::nullopt},
    {"code 0x00AB", 0x00AB, std::nullopt},  // 0x2B with the top bit of the low byte set
    {"code 0x012B, low byte plus", 0x012B, std::nullopt},
    {"code 0x012D, low byte minus", 0x012D, std::nullopt},
    {"code 0x012F, low byte slash", 0x012F, std::nullopt},
    {"code 0x012A, low byte star", 0x012A, std::nullopt},
    {"code 0x011B, low byte Escape", 0x011B, std::nullopt},
    {"negative code, low byte plus", -213, std::nullopt},    // 0xFF2B
    {"negative code, low byte Escape", -229, std::nullopt},  // 0xFF1B
    {"negative code 0x802A, low byte star", static_cast<std::int16_t>(0x802A), std::nullopt},
    {"lowest code", -32768, std::nullopt},
    {"highest code", 32767, std::nullopt},
};

TEST(KeyTable, OnlyTheFourCommandCharactersChangeNAndNothingElseChanges) {
  const PlayerVariables befores[] = {
      Distinctive(kStartRun, 5, /*mode=*/0),
      Distinctive(kForwardRun, 11, /*mode=*/1),
      Distinctive(kBackwardRun, 0, /*mode=*/0),
      Distinctive(kStopped, 3, /*mode=*/1),
      [] {
        PlayerVariables pending = Distinctive(kStopped, 8, /*mode=*/0);
        pending.n = kStepBack;
        return pending;
      }(),
  };
  for (const KeyCase& key : kKeyTable) {
    for (const PlayerVariables& before : befores) {
      SCOPED_TRACE(::testing::Message() << key.what << " (" << key.KeyAscii << ") in "
                                        << RunStateOf(before) << ", mode " << before.nm);
      fake::FakeForms forms;
      PlayerVariables v = before;
      KeyPress(v, forms, key.KeyAscii);
      PlayerVariables expected = before;
      if (key.n) expected.n = *key.n;
      EXPECT_EQ(AsTuple(v), AsTuple(expected));
      EXPECT_TRUE(forms.log().empty()) << "the key handler called the window";
    }
  }
}

TEST(Escape, EndsTheProgramWithClsThenEndInEveryStateAndMode) {
  std::vector<PlayerVariables> befores;
  for (RunState state : kAllRunStates) {
    for (std::int32_t mode : {0, 1}) befores.push_back(Distinctive(state, 4, mode));
  }
  for (std::int16_t pending : {kRunForward, kRunBackward, kStepForward, kStepBack}) {
    for (std::int32_t mode : {0, 1}) {
      PlayerVariables v = Distinctive(kForwardRun, 9, mode);
      v.n = pending;
      befores.push_back(v);
    }
  }
  for (const PlayerVariables& before : befores) {
    SCOPED_TRACE(::testing::Message() << "n=" << before.n << " m=" << before.m
                                      << " mm=" << before.mm << " nm=" << before.nm);
    fake::FakeForms forms;
    PlayerVariables v = before;
    EXPECT_THROW(KeyPress(v, forms, kEscapeCode), ProgramEnded);
    EXPECT_EQ(forms.log(), (std::vector<std::string>{"cls", "end"}));
    EXPECT_EQ(AsTuple(v), AsTuple(before));
  }
}

// Escape through the platform, with the player in various states: the program ends in that
// pump, and no frame is shown after it. The "+" and the click after Escape in its pump never
// run.
class EscapeInTheMainLoop : public ::testing::TestWithParam<Scenario> {};

TEST_P(EscapeInTheMainLoop, EndsInThatPumpAndShowsNoFurtherFrame) {
  FormRig rig;
  RunScenario(GetParam(), rig);
  const int last_tick = static_cast<int>(GetParam().frames.size());
  EXPECT_EQ(rig.form.variables().nm, rig.LeftByTick(last_tick).nm);
}

INSTANTIATE_TEST_SUITE_P(
    Keyboard, EscapeInTheMainLoop,
    ::testing::Values(
        Scenario{"StartRun", {{3, Escape()}, {3, Key('+')}, {3, Click()}}, {1, 2, 3}, kEnded},
        Scenario{"ForwardRunInManualModeWithACommandPending",
                 {{1, Key('+')},
                  {2, Click()},
                  {3, Key('*')},
                  {3, Escape()},
                  {3, Key('+')},
                  {3, Click()}},
                 {1, 3, 4},
                 kEnded},
        Scenario{"BackwardRunInManualMode",
                 {{1, Key('-')}, {2, Click()}, {4, Escape()}, {4, Key('+')}, {4, Click()}},
                 {1, 11, 10, 9},
                 kEnded},
        Scenario{"StoppedWithARunPending",
                 {{1, Key('/')}, {3, Key('+')}, {3, Escape()}, {3, Key('+')}, {3, Click()}},
                 {1, 0, 0},
                 kEnded},
        Scenario{
            "StoppedInManualMode",
            {{1, Click()}, {1, fake::Move(2.0f, 3.0f)}, {4, Escape()}, {4, Key('+')}, {4, Click()}},
            {1, 2, 2, 2},
            kEnded}),
    ScenarioName());

// Commands typed through the platform, as the next ticks show them.
class CommandsThroughThePlatform : public ::testing::TestWithParam<Scenario> {};

TEST_P(CommandsThroughThePlatform, TheNextTicksShowThem) {
  FormRig rig;
  RunScenario(GetParam(), rig);
}

INSTANTIATE_TEST_SUITE_P(
    Keyboard, CommandsThroughThePlatform,
    ::testing::Values(
        // Of "+" and "/" in one pause only "/" counts: one back from the start run, stopped.
        Scenario{
            "PlusThenSlashInOnePause", {{2, Key('+')}, {2, Key('/')}}, {1, 2, 1, 1, 1}, kStopped},
        Scenario{"SlashThenPlusInOnePause",
                 {{2, Key('/')}, {2, Key('+')}},
                 {1, 2, 4, 5, 6},
                 kForwardRun},
        Scenario{"PlusAfterFrameElevenShowsFrameOne",
                 {{11, Key('+')}},
                 {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1, 2},
                 kForwardRun},
        Scenario{"MinusAfterFrameZeroShowsFrameTen",
                 {{12, Key('-')}},
                 {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 10, 9},
                 kBackwardRun},
        Scenario{"StarInAForwardRunStopsOnTheFrameShown",
                 {{1, Key('+')}, {3, Key('*')}},
                 {1, 3, 4, 4, 4},
                 kStopped},
        Scenario{"KeypadMinusActsAsMinus", {{3, fake::KeyCode(45)}}, {1, 2, 3, 1, 0}, kBackwardRun},
        Scenario{"OtherKeysChangeNothing",
                 {{2, Key(' ')}, {2, Key('a')}, {3, fake::KeyCode(13)}},
                 {1, 2, 3, 4, 5},
                 kStartRun}),
    ScenarioName());

}  // namespace
}  // namespace radial::player_test
