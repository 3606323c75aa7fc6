// What a page says of the player's state: sequences of the variables as the ticks leave them,
// with the commands between, and the sentences said.
#include "window/run_state.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/player.hpp"

namespace radial {
namespace {

// One look at the variables after a tick, or a command handed to the player before it.
struct Look {
  bool command = false;  // input reached the player (the variables below unused)
  std::int16_t n = 0;
  std::int32_t m = 0;
  std::int32_t mm = 0;
  std::int32_t nm = 0;
};

constexpr Look kCommand{true};
constexpr Look kStartRun{false, 1, 0, 0, 0};
constexpr Look kForward{false, 1, 0, 1, 0};
constexpr Look kBackward{false, 1, 1, 0, 0};
constexpr Look kStopped{false, 0, 0, 0, 0};
constexpr Look kStepPending{false, kStepForward, 0, 0, 0};
constexpr Look kManualRunning{false, 1, 0, 0, 1};
constexpr Look kManualStopped{false, 0, 0, 0, 1};

struct AnnouncerCase {
  const char* name;
  std::vector<Look> looks;
  std::vector<std::string> said;
};

void PrintTo(const AnnouncerCase& announcer_case, std::ostream* out) {
  *out << announcer_case.name;
}

class StateAnnouncerTest : public testing::TestWithParam<AnnouncerCase> {};

TEST_P(StateAnnouncerTest, SaysEachChangeACommandMadeOnce) {
  StateAnnouncer announcer;
  std::vector<std::string> said;
  for (const Look& look : GetParam().looks) {
    if (look.command) {
      announcer.Commanded();
      continue;
    }
    PlayerVariables v;
    v.n = look.n;
    v.m = look.m;
    v.mm = look.mm;
    v.nm = look.nm;
    if (const char* sentence = announcer.Next(v)) said.emplace_back(sentence);
  }
  EXPECT_EQ(said, GetParam().said);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, StateAnnouncerTest,
    testing::Values(
        // The loading sequence (all 0: stopped) and the start run are no command's.
        AnnouncerCase{"TheStartIsNotSaid", {kStopped, kStartRun, kStartRun}, {}},
        AnnouncerCase{"AStopIsSaidOnceAcrossItsFrames",
                      {kStartRun, kCommand, kStepPending, kStopped, kStopped, kStopped},
                      {"stopped"}},
        AnnouncerCase{"RunsEachWay",
                      {kStopped, kCommand, kForward, kForward, kCommand, kBackward, kBackward},
                      {"running forward", "running backward"}},
        // "+" in the start run runs forward, which is what it was doing: nothing new to say.
        AnnouncerCase{
            "TheStartRunThenForwardIsNoChange", {kStartRun, kCommand, kForward, kForward}, {}},
        AnnouncerCase{"AStepWhileStoppedChangesNothing",
                      {kStopped, kCommand, kStepPending, kStopped, kCommand, kStopped},
                      {}},
        // In manual mode the run beneath may stop at the first move; it is still manual mode.
        AnnouncerCase{"ManualModeInAndOut",
                      {kStartRun, kCommand, kManualRunning, kManualStopped, kManualStopped,
                       kCommand, kStartRun},
                      {"manual mode: move or drag up and down to turn", "manual mode off"}},
        AnnouncerCase{"ManualModeOffToStopped",
                      {kStopped, kCommand, kManualStopped, kCommand, kStopped},
                      {"manual mode: move or drag up and down to turn", "manual mode off"}}),
    [](const testing::TestParamInfo<AnnouncerCase>& info) { return std::string(info.param.name); });

TEST(StateOfTest, NamesEveryRunStateAndAPendingCommand) {
  struct Case {
    Look look;
    RunState state;
  };
  const Case cases[] = {{kStartRun, RunState::kRunningForward},
                        {kForward, RunState::kRunningForward},
                        {kBackward, RunState::kRunningBackward},
                        {kStopped, RunState::kStopped},
                        {kStepPending, RunState::kUnsettled},
                        {kManualRunning, RunState::kManual},
                        {Look{false, kRunBackward, 0, 0, 0}, RunState::kUnsettled}};
  for (const Case& c : cases) {
    PlayerVariables v;
    v.n = c.look.n;
    v.m = c.look.m;
    v.mm = c.look.mm;
    v.nm = c.look.nm;
    EXPECT_EQ(StateOf(v), c.state) << "n " << v.n << ", m " << v.m << ", nm " << v.nm;
  }
}

}  // namespace
}  // namespace radial
