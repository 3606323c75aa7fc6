// Ticks nobody would see one by one: many ticks applied at once against single ticks, and the
// main loop that sleeps to the display's refresh or an input against the literal loop (one
// tick, one pause, one pump, over and over) on an injected clock: the frame at every refresh
// and at every picture set, a picture held over for the next refresh reaching the screen there,
// what every input does, the end, and how seldom it wakes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/player/player_fixture.hpp"

namespace radial::player_test {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

TEST(MoveFrames, ManyTicksAtOnceLeaveWhatAsManySingleTicksLeave) {
  constexpr std::int16_t kPending[] = {0, kRunForward, kRunBackward, kStepForward, kStepBack};
  for (const RunState& state : kAllRunStates) {
    for (const std::int16_t pending : kPending) {
      for (std::int32_t frame = 0; frame < kFrameCount; ++frame) {
        PlayerVariables start = Distinctive(state, frame, 0);
        if (pending != 0) start.n = pending;
        PlayerVariables single = start;
        for (std::int64_t count = 0; count <= 40; ++count) {
          PlayerVariables many = start;
          MoveFrames(many, count);
          EXPECT_EQ(AsTuple(many), AsTuple(single))
              << "from frame " << frame << ", n " << start.n << ", " << count << " ticks";
          MoveFrame(single);
        }
      }
    }
  }
}

TEST(MoveFrames, CountsBeyondAnyRunStayExact) {
  // In a run the frame comes round every twelve ticks, so a huge count lands where its
  // remainder does.
  constexpr std::int64_t kHuge = 1'000'000'000'000'007;
  for (const RunState& state : kAllRunStates) {
    PlayerVariables huge = Distinctive(state, 5, 0);
    PlayerVariables few = huge;
    MoveFrames(huge, kHuge);
    for (std::int64_t tick = 0; tick < 12 + kHuge % 12; ++tick) MoveFrame(few);
    EXPECT_EQ(AsTuple(huge), AsTuple(few));
  }
  PlayerVariables none = Distinctive(kForwardRun, 5, 0);
  MoveFrames(none, -3);
  EXPECT_EQ(AsTuple(none), AsTuple(Distinctive(kForwardRun, 5, 0)));
}

TEST(TicksBegunBy, CountsTheTicksAtOrBeforeAMomentAndOnlyBeforeAnEvent) {
  struct Case {
    std::int64_t now;
    bool event;
    std::int64_t ticks;
  };
  // Ticks at 1000, 1300, 1600, ...
  constexpr Case kCases[] = {
      {999, false, 0},  {1000, false, 1}, {1000, true, 0}, {1299, false, 1},
      {1300, false, 2}, {1300, true, 1},  {1301, true, 2}, {4000, false, 11},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(TicksBegunBy(nanoseconds{1000}, nanoseconds{300}, nanoseconds{c.now}, c.event),
              c.ticks)
        << "at " << c.now << (c.event ? " with an event" : "");
  }
}

// ---- The literal loop ---------------------------------------------------------------------

// A display of 60 refreshes a second.
constexpr nanoseconds kRefresh{16'666'667};
// Inputs arrive this far past a whole multiple of the pause step, so never exactly when a
// tick begins (every pause is a whole number of steps from the first tick at 0).
constexpr nanoseconds kOffStep{37};

constexpr nanoseconds At(milliseconds moment) { return nanoseconds(moment) + kOffStep; }

// The main loop as written: from the start values at moment 0, one tick, then one pause of
// its steps (a tick lasts at least one step), then one pump that runs the events that arrived
// by then, over and over, each costing no time. Ticks begin at the pumps' moments.
class LiteralLoop {
 public:
  explicit LiteralLoop(std::vector<std::pair<nanoseconds, fake::InputEvent>> events)
      : events_(std::move(events)) {
    SetStartValues(vars_);
  }

  // Runs every tick that begins at `moment` or before (and the pumps before them).
  void RunTo(nanoseconds moment) {
    while (!ended_ && next_tick_ <= moment) {
      Pump(next_tick_);
      if (ended_) return;
      MoveFrame(vars_);
      next_tick_ += std::max(PauseSteps(vars_.k) * kPauseStep, kPauseStep);
    }
  }
  // Runs until the program ends, or past `limit`.
  void RunToTheEnd(nanoseconds limit) {
    while (!ended_ && next_tick_ <= limit) RunTo(next_tick_);
  }

  int frame() const { return vars_.l; }
  const PlayerVariables& variables() const { return vars_; }
  bool ended() const { return ended_; }

 private:
  void Pump(nanoseconds moment) {
    for (; delivered_ < events_.size() && events_[delivered_].first <= moment; ++delivered_) {
      const fake::InputEvent& event = events_[delivered_].second;
      try {
        switch (event.kind) {
          case fake::InputEvent::Kind::kKeyPress:
            KeyPress(vars_, forms_, event.KeyAscii);
            break;
          case fake::InputEvent::Kind::kMouseMove:
            MouseMove(vars_, forms_, event.X, event.Y);
            break;
          case fake::InputEvent::Kind::kClick:
            Click(vars_);
            break;
          case fake::InputEvent::Kind::kDblClick:
            DblClick(forms_);
            break;
        }
      } catch (const ProgramEnded&) {
        ended_ = true;
        return;
      }
    }
  }

  std::vector<std::pair<nanoseconds, fake::InputEvent>> events_;
  std::size_t delivered_ = 0;
  fake::FakeForms forms_;  // only ends the program
  PlayerVariables vars_;
  nanoseconds next_tick_{0};
  bool ended_ = false;
};

// ---- The table ----------------------------------------------------------------------------

struct Pace {
  const char* name;
  std::vector<fake::InputEvent> set_by;  // delivered at kPaceSetAt
};
constexpr nanoseconds kPaceSetAt = At(milliseconds(1));

const Pace kPaces[] = {
    {"start", {}},
    {"manual", {fake::Click(), fake::Move(3.0f, 2.0f)}},
    {"pointer_0", {fake::Move(0.0f, 7.0f)}},
    {"pointer_50_steps", {fake::Move(1.0f, 1.0f)}},
    {"pointer_centre", {fake::Move(7.5f, 7.5f)}},
    {"pointer_bottom_right", {fake::Move(14.91f, 14.88f)}},
    {"negative", {fake::Move(-0.1f, 7.0f)}},
};

struct Timeline {
  const char* name;
  std::vector<std::pair<nanoseconds, fake::InputEvent>> events;
  std::vector<std::pair<nanoseconds, nanoseconds>> hidden = {};
  std::vector<nanoseconds> unheard = {};  // window events no event procedure hears of
};

// The refresh at 200 ms and a little: a few steps and unheard events fall within the refresh
// interval that begins there.
constexpr nanoseconds kStepRefresh = 12 * kRefresh;
constexpr nanoseconds InStepRefresh(milliseconds after) { return kStepRefresh + At(after); }

const Timeline kTimelines[] = {
    {"runs", {}},
    {"keys",
     {{At(milliseconds(40)), fake::Key('+')},
      {At(milliseconds(90)), fake::Key('+')},
      {At(milliseconds(91)), fake::Key('/')},
      {At(milliseconds(150)), fake::Key('-')},
      {At(milliseconds(260)), fake::Key('*')},
      {At(milliseconds(300)), fake::Key(' ')},
      {At(milliseconds(420)), fake::Key('+')}}},
    {"moves",
     {{At(milliseconds(50)), fake::Move(2.0f, 3.0f)},
      {At(milliseconds(51)), fake::Move(6.0f, 9.0f)},
      {At(milliseconds(52)), fake::Move(0.5f, 0.25f)},
      {At(milliseconds(310)), fake::Move(14.0f, 14.0f)}}},
    {"manual_mode",
     {{At(milliseconds(60)), fake::Click()},
      {At(milliseconds(70)), fake::Move(5.0f, 5.0f)},
      {At(milliseconds(80)), fake::Move(5.0f, 4.0f)},
      {At(milliseconds(81)), fake::Move(5.0f, 4.5f)},
      {At(milliseconds(120)), fake::Key('+')},
      {At(milliseconds(150)), fake::Move(5.0f, 6.0f)},
      {At(milliseconds(230)), fake::Click()},
      {At(milliseconds(231)), fake::Click()},
      {At(milliseconds(400)), fake::Click()}}},
    {"double_click",
     {{At(milliseconds(200)), fake::Click()}, {At(milliseconds(201)), fake::DblClick()}}},
    {"escape", {{At(milliseconds(100)), fake::Key('-')}, {At(milliseconds(333)), fake::Escape()}}},
    {"minimised",
     {{At(milliseconds(300)), fake::Key('-')}},
     {{At(milliseconds(120)), At(milliseconds(540))}}},
    // The run stopped, then two steps within one refresh interval, each followed by an event
    // only the window hears: the first step's picture goes out in the pump of the first such
    // event, so the second step's, pumped by the second, waits for the next refresh although
    // the frame then stands still.
    {"held_over_step",
     {{At(milliseconds(150)), fake::Key('*')},
      {InStepRefresh(milliseconds(1)), fake::Key('*')},
      {InStepRefresh(milliseconds(3)), fake::Key('*')}},
     {},
     {InStepRefresh(milliseconds(2)), InStepRefresh(milliseconds(4))}},
};

constexpr nanoseconds kRunFor = milliseconds(700);

struct Case {
  const Pace* pace;
  const Timeline* timeline;
};

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const Pace& pace : kPaces) {
    for (const Timeline& timeline : kTimelines) cases.push_back({&pace, &timeline});
  }
  return cases;
}

class AgainstTheLiteralLoop : public testing::TestWithParam<Case> {};

bool HiddenAt(const Timeline& timeline, nanoseconds moment) {
  return std::any_of(timeline.hidden.begin(), timeline.hidden.end(), [moment](const auto& span) {
    return moment >= span.first && moment < span.second;
  });
}

// The frame of the last of `record` (moment, frame) at or before `moment`; kNoPicture before
// the first.
int FrameAt(const std::vector<std::pair<nanoseconds, int>>& record, nanoseconds moment) {
  int frame = fake::kNoPicture;
  for (const auto& [at, shown] : record) {
    if (at > moment) break;
    frame = shown;
  }
  return frame;
}

// Whether ticks of pause count k come faster than the display refreshes: the loop then wakes
// for the refreshes, not for the ticks.
bool FasterThanTheDisplay(float k) { return PauseSteps(k) * kPauseStep < kRefresh; }

TEST_P(AgainstTheLiteralLoop, ShowsTheSameFrameAtEveryRefreshAndEndsTheSame) {
  const Pace& pace = *GetParam().pace;
  const Timeline& timeline = *GetParam().timeline;
  std::vector<std::pair<nanoseconds, fake::InputEvent>> events;
  for (const fake::InputEvent& event : pace.set_by) events.emplace_back(kPaceSetAt, event);
  events.insert(events.end(), timeline.events.begin(), timeline.events.end());

  fake::FakePauseClock clock{nanoseconds{0}};  // time passes only in sleeps and spins
  fake::FakeForms forms;
  forms.UseClock(clock);
  forms.SetRefreshInterval(kRefresh);
  for (const auto& [moment, event] : events) forms.AtMoment(moment, event);
  for (const auto& [from, to] : timeline.hidden) forms.HiddenBetween(from, to);
  for (const nanoseconds moment : timeline.unheard) forms.UnheardAt(moment);
  fake::FakePauseSleeper sleeper(clock);
  sleeper.WakeForEventsOf(forms);
  sleeper.StopAt(kRunFor);
  int sleeps_while_hidden = 0;
  sleeper.OnSleep([&](nanoseconds) {
    if (HiddenAt(timeline, clock.Current())) ++sleeps_while_hidden;
  });
  Form1 form(forms, clock, sleeper);
  // Every pump that leaves the picture set for the next refresh, the view seen and the ticks
  // faster than the display on both sides of the pump: (its moment, the frame left).
  std::vector<std::pair<nanoseconds, int>> left_for_the_refresh;
  bool fast_before_the_pump = false;
  forms.OnPump([&](int) { fast_before_the_pump = FasterThanTheDisplay(form.variables().k); });
  forms.AfterPumpEvents([&](int) {
    if (fast_before_the_pump && FasterThanTheDisplay(form.variables().k) && !forms.ViewHidden() &&
        !forms.PictureShown()) {
      left_for_the_refresh.emplace_back(clock.Current(), forms.shown().back());
    }
  });
  const fake::RunEnd end = fake::RunFormActivate(form);
  const nanoseconds ended_at = clock.Current();

  // Every picture set shows the frame the literal loop shows at that moment.
  const auto& shown = forms.shown_at();
  ASSERT_GE(shown.size(), 2u);
  LiteralLoop at_shows(events);
  for (std::size_t index = 1; index < shown.size(); ++index) {  // 0: the loading's frame 0
    at_shows.RunTo(shown[index].first);
    ASSERT_EQ(shown[index].second, at_shows.frame())
        << "picture " << index << " set at " << shown[index].first.count() << " ns";
  }

  // At every refresh the view can be seen, its picture is the literal loop's frame then.
  LiteralLoop at_refreshes(events);
  std::size_t last_set = 0;
  for (nanoseconds refresh = kRefresh; refresh < ended_at; refresh += kRefresh) {
    at_refreshes.RunTo(refresh);
    while (last_set + 1 < shown.size() && shown[last_set + 1].first <= refresh) ++last_set;
    if (HiddenAt(timeline, refresh) || at_refreshes.ended()) continue;
    ASSERT_EQ(shown[last_set].second, at_refreshes.frame())
        << "at the refresh at " << refresh.count() << " ns";
  }

  // A picture a pump left for the next refresh is on the screen at that refresh, unless the
  // program set another by then: also when the frame stands still, no tick to come would show it.
  for (const auto& [pumped, frame] : left_for_the_refresh) {
    const nanoseconds refresh = NextRefresh(pumped, kRefresh);
    if (refresh >= ended_at || HiddenAt(timeline, refresh) || FrameAt(shown, refresh) != frame) {
      continue;
    }
    ASSERT_EQ(FrameAt(forms.screen_at(), refresh), frame)
        << "left for the refresh at " << refresh.count() << " ns by the pump at " << pumped.count()
        << " ns";
  }

  // The end: Escape and a double-click end the program as the literal loop does, with every
  // variable as it left them, and at once.
  LiteralLoop to_the_end(events);
  to_the_end.RunToTheEnd(kRunFor);
  ASSERT_EQ(end == fake::RunEnd::kProgramEnded, to_the_end.ended());
  if (to_the_end.ended()) {
    EXPECT_TRUE(forms.EndedAfterCls());
    EXPECT_EQ(AsTuple(form.variables()), AsTuple(to_the_end.variables()));
    EXPECT_EQ(shown.back().second, to_the_end.frame());
    const nanoseconds ending_input =
        std::find_if(events.rbegin(), events.rend(), [](const auto& e) {
          return e.second.kind == fake::InputEvent::Kind::kDblClick ||
                 e.second.KeyAscii == kEscapeCode;
        })->first;
    EXPECT_EQ(ended_at, ending_input);
  }

  // No waking per tick: a pump for each refresh, each input and each tick slow enough to be
  // seen, at most; hidden, a sleep for each input and each change of the view's visibility.
  const std::int64_t refreshes = ended_at / kRefresh + 1;
  const auto inputs = static_cast<std::int64_t>(events.size() + timeline.unheard.size());
  EXPECT_LE(forms.pumps(), fake::kLoadingPumps + 2 * refreshes + 3 * inputs + 3);
  EXPECT_LE(sleeps_while_hidden, 2 * inputs + 2);
}

INSTANTIATE_TEST_SUITE_P(PacesAndInputs, AgainstTheLiteralLoop, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.pace->name) + "_" +
                                  info.param.timeline->name;
                         });

}  // namespace
}  // namespace radial::player_test
