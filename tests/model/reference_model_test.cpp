// The reference model on its own, against the worked examples of the animation's behaviour
// (each frame and run worked out by hand from the run-state, command and mode tables), so
// that the model check compares the player with something known to be right.
#include "tests/model/reference_model.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "tests/model/event_mix.hpp"
#include "tests/support/fake_forms.hpp"

namespace radial::model {
namespace {

using fake::Click;
using fake::DblClick;
using fake::Escape;
using fake::Key;
using fake::KeyCode;
using fake::Move;

struct Example {
  const char* name;
  // (after tick, event): after tick 0 means while the frames load.
  std::vector<std::pair<int, fake::InputEvent>> script;
  std::vector<int> frames;  // shown by ticks 1, 2, ...
  Run last;                 // as the last tick left it
  float pause_count = 1000000.0f;
  friend void PrintTo(const Example& example, std::ostream* out) { *out << example.name; }
};

class ReferenceModelExamples : public ::testing::TestWithParam<Example> {};

TEST_P(ReferenceModelExamples, ShowsTheseFrames) {
  const Example& example = GetParam();
  ReferenceModel model;
  std::vector<int> frames;
  for (int tick = 0; tick <= static_cast<int>(example.frames.size()); ++tick) {
    if (tick == 1) model.FinishLoading();
    if (tick >= 1) {
      model.Tick();
      frames.push_back(model.frame());
    }
    if (tick == static_cast<int>(example.frames.size())) break;
    for (const auto& [after_tick, event] : example.script) {
      if (after_tick == tick) ApplyToModel(model, event);
    }
  }
  EXPECT_EQ(frames, example.frames);
  EXPECT_EQ(model.run(), example.last);
  EXPECT_EQ(model.pause_count(), example.pause_count);
  EXPECT_EQ(model.outcome(), Outcome::kRunning);
}

const Example kExamples[] = {
    {"WithoutInputOneFrameATickAndWrapsAfterEleven",
     {},
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1},
     Run::kStart},
    {"PlusAfterFrameElevenShowsFrameOneThenRunsOn",
     {{11, Key('+')}},
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1, 2},
     Run::kForward},
    {"MinusAfterFrameZeroShowsFrameTenThenRunsBack",
     {{1, Key('/')}, {2, Key('-')}},
     {1, 0, 10, 9},
     Run::kBackward},
    {"SlashInTheStartRunAfterFrameZeroShowsElevenAndStops",
     {{12, Key('/')}},
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 11, 11},
     Run::kStopped},
    {"StarInAForwardRunStopsOnTheFrameShown",
     {{1, Key('+')}, {3, Key('*')}},
     {1, 3, 4, 4, 4},
     Run::kStopped},
    {"StarStepsOneAndStopsInTheStartRunAndWhenStopped",
     {{1, Key('*')}, {2, Key('*')}},
     {1, 2, 3, 3},
     Run::kStopped},
    {"PlusThenSlashInOnePauseOfTheStartRunStepsBackAndStops",
     {{2, Key('+')}, {2, Key('/')}},
     {1, 2, 1, 1},
     Run::kStopped},
    {"OtherKeysAndSixteenBitLookalikesChangeNothing",
     {{2, Key(' ')}, {2, KeyCode(0x012B)}, {3, KeyCode(-213)}},
     {1, 2, 3, 4},
     Run::kStart},
    {"CommandKeysWhileLoadingAreOverwrittenByTheStartValues",
     {{0, Key('/')}, {0, Move(2.0f, 2.0f)}},
     {1, 2, 3},
     Run::kStart},
    {"NormalMoveSetsThePaceProduct",
     {{1, Move(7.5f, 7.5f)}, {2, Move(-1.0f, 3.0f)}},
     {1, 2, 3},
     Run::kStart,
     -150.0f},
    {"FirstManualMoveStopsAForwardRunWithoutAMove",
     {{1, Key('+')}, {3, Click()}, {5, Move(5.0f, 3.0f)}},
     {1, 3, 4, 5, 6, 6, 6},
     Run::kStopped,
     50000.0f},
    {"FirstManualMoveStepsInTheStartRunAndLaterMovesStepUpOrDown",
     {{2, Click()}, {3, Move(5.0f, 3.0f)}, {4, Move(5.0f, 3.0f)}, {5, Move(5.0f, 2.0f)}},
     {1, 2, 3, 4, 5, 4, 4},
     Run::kStopped,
     50000.0f},
    {"SeveralManualMovesInOnePauseStepOnceTheWayOfTheLast",
     {{1, Key('/')},
      {2, Click()},
      {3, Move(1.0f, 3.0f)},
      {3, Move(1.0f, 6.0f)},
      {3, Move(1.0f, 5.0f)}},
     {1, 0, 0, 11, 11},
     Run::kStopped,
     50000.0f},
    {"LeavingManualModePutsBackABackwardRunFromWhereSteppingLeftIt",
     {{1, Key('-')}, {3, Click()}, {4, Move(5.0f, 5.0f)}, {5, Move(5.0f, 6.0f)}, {6, Click()}},
     {1, 11, 10, 9, 9, 10, 9, 8},
     Run::kBackward,
     50000.0f},
    {"AKeyCommandInManualModeGivesWayToTheSavedRun",
     {{1, Click()}, {2, Key('-')}, {4, Click()}},
     {1, 2, 0, 11, 0, 1},
     Run::kStart},
    {"ACommandPendingAtEntryIsPutBackAndTakenOnLeaving",
     {{1, Key('/')}, {3, Key('+')}, {3, Click()}, {4, Move(1.0f, 1.0f)}, {5, Click()}},
     {1, 0, 0, 2, 2, 4, 5},
     Run::kForward,
     50000.0f},
    {"AClickWhileLoadingStartsManualModeAndLeavingItStops",
     {{0, Click()}, {3, Click()}},
     {1, 2, 3, 3, 3},
     Run::kStopped},
    {"ACommandAndAClickWhileLoadingPutTheCommandBackOnLeaving",
     {{0, Key('-')}, {0, Click()}, {2, Click()}},
     {1, 2, 0, 11},
     Run::kBackward},
};

INSTANTIATE_TEST_SUITE_P(Examples, ReferenceModelExamples, ::testing::ValuesIn(kExamples),
                         [](const ::testing::TestParamInfo<Example>& info) {
                           return std::string(info.param.name);
                         });

TEST(ReferenceModelEnding, EscapeAndDoubleClickEndItInEitherModeAndAnOverflowIsAnError) {
  struct Case {
    const char* what;
    std::vector<fake::InputEvent> events;
    Outcome outcome;
    float pause_count;  // unchanged by a faulty product
  };
  const Case kCases[] = {
      {"Escape", {Escape()}, Outcome::kEnded, 0.0f},
      {"Escape in manual mode", {Click(), Escape()}, Outcome::kEnded, 0.0f},
      {"double-click", {DblClick()}, Outcome::kEnded, 0.0f},
      {"double-click in manual mode", {Click(), DblClick()}, Outcome::kEnded, 0.0f},
      {"overflowing product",
       {Move(2.0f, 3.0f), Move(1e30f, 1e30f)},
       Outcome::kRunTimeError,
       300.0f},
      {"overflow times 0", {Move(1e38f, 0.0f)}, Outcome::kRunTimeError, 0.0f},
      {"a huge move in manual mode is only a step",
       {Click(), Move(1e30f, 1e30f)},
       Outcome::kRunning,
       50000.0f},
  };
  for (const Case& c : kCases) {
    ReferenceModel model;
    for (const fake::InputEvent& event : c.events) ApplyToModel(model, event);
    EXPECT_EQ(model.outcome(), c.outcome) << c.what;
    EXPECT_EQ(model.pause_count(), c.pause_count) << c.what;
  }
}

// The pace product is rounded to single precision twice, after X x 50 and after x Y. At these
// pointer positions rounding once (the exact product, or X x (50 x Y)) gives a value one unit
// lower in the last place.
TEST(ReferenceModelPace, RoundsAfterEachOfTheTwoMultiplies) {
  struct Case {
    float x, y;
    float rounded_twice;
    float rounded_once;
  };
  const Case kCases[] = {
      {0x1.59c17ap+3f, 0x1.bfa0a6p+3f, 0x1.d851eap+12f, 0x1.d851e8p+12f},
      {0x1.223d42p+2f, 0x1.df8a1ap+3f, 0x1.a8bf5p+11f, 0x1.a8bf4ep+11f},
      {0x1.a4ac6ap-2f, 0x1.0084c8p+3f, 0x1.495128p+7f, 0x1.49512ap+7f},
  };
  for (const Case& c : kCases) {
    ReferenceModel model;
    model.MouseMove(c.x, c.y);
    EXPECT_EQ(model.pause_count(), c.rounded_twice) << c.x << " x " << c.y;
    EXPECT_NE(model.pause_count(), c.rounded_once) << c.x << " x " << c.y;
  }
}

// Across the view and beyond its edges, the model's product (worked out in double) and the
// plain single-precision one must agree bit for bit, and lie within two roundings of the
// exact product.
TEST(ReferenceModelPace, AgreesWithTheSinglePrecisionProductEverywhere) {
  std::mt19937 random(20241213);
  std::uniform_real_distribution<float> coordinate(-0.06f, 40.0f);
  for (int move = 0; move < 200000; ++move) {
    const float x = coordinate(random);
    const float y = coordinate(random);
    float single = x * 50.0f;
    single = single * y;
    const double exact = static_cast<double>(x) * 50.0 * static_cast<double>(y);
    ReferenceModel model;
    model.MouseMove(x, y);
    ASSERT_EQ(model.pause_count(), single) << x << " x " << y;
    ASSERT_LE(std::fabs(static_cast<double>(single) - exact), std::fabs(exact) * 0x1p-22)
        << x << " x " << y;
  }
}

}  // namespace
}  // namespace radial::model
