// The model check: millions of random keys, moves, clicks and quiet ticks through Form1 on
// the fake platform, loading included, with the reference model stepped alongside. At the
// start of every pump (so after every tick) the frame shown, the run state, the pause count,
// the mode, the last manual Y and whether the pause counted are compared with the model.
// RADIAL_MODEL_SEED picks another seed; RADIAL_MODEL_UNITS sets the ticks plus events of each
// mix (the default is smaller in sanitizer and unoptimised builds).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "player/form.hpp"
#include "player/player.hpp"
#include "tests/model/event_mix.hpp"
#include "tests/model/prng.hpp"
#include "tests/model/reference_model.hpp"
#include "tests/support/fake_forms.hpp"
#include "tests/support/run_state.hpp"

#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
#define RADIAL_MODEL_SLOW_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RADIAL_MODEL_SLOW_BUILD 1
#endif
#endif

namespace radial::model {
namespace {

using fake::InputEvent;

#ifdef RADIAL_MODEL_SLOW_BUILD
constexpr std::int64_t kDefaultUnitsPerMix = 250'000;
#else
constexpr std::int64_t kDefaultUnitsPerMix = 1'000'000;
#endif
constexpr std::uint64_t kDefaultSeed = 0x5EED'0F'4AD1A1ull;

constexpr int kRunStates = 4;
constexpr int kCommands = 5;
// How many of the last events a failure report lists.
constexpr std::size_t kRecentEvents = 24;

std::uint64_t SeedFromEnvironment() {
  const char* text = std::getenv("RADIAL_MODEL_SEED");
  return text != nullptr ? std::strtoull(text, nullptr, 0) : kDefaultSeed;
}

std::int64_t UnitsFromEnvironment() {
  const char* text = std::getenv("RADIAL_MODEL_UNITS");
  return text != nullptr ? std::strtoll(text, nullptr, 0) : kDefaultUnitsPerMix;
}

// The named run state of (n, m, mm); nullopt for a combination that is none of the four.
// The model names them in the order of kAllRunStates.
std::optional<Run> RunOf(std::int16_t n, std::int32_t m, std::int32_t mm) {
  const std::optional<std::size_t> index = fake::RunStateIndex({n, m, mm});
  if (!index) return std::nullopt;
  return static_cast<Run>(*index);
}

bool SameBits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// FNV-1a: gives each mix its own stream of episode seeds, the same on every platform.
std::uint64_t HashOf(std::string_view text) {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001B3ull;
  }
  return hash;
}

// What the generated episodes went through, counted on the model: the check is only as good
// as the situations its input reaches.
struct Coverage {
  std::int64_t taken[kCommands][kRunStates] = {};  // command taken x run state it was taken in
  std::int64_t manual_moves_up = 0;
  std::int64_t manual_moves_down = 0;
  std::int64_t manual_moves_level = 0;
  std::int64_t several_manual_moves_in_one_pause = 0;
  std::int64_t entered_manual_in[kRunStates] = {};
  std::int64_t entered_manual_with_a_command_pending = 0;
  std::int64_t left_manual = 0;
  std::int64_t ticks_in_manual_mode = 0;
  std::int64_t ticks_without_pause = 0;  // pause count below 0
  std::int64_t ticks_at_zero_pause = 0;
  std::int64_t events_while_loading = 0;
  std::int64_t clicks_while_loading = 0;
  std::int64_t ended_while_loading = 0;  // Escape, double-click or pace overflow
  std::int64_t ended_in_main_loop = 0;
  std::int64_t errors = 0;  // pace overflows
  std::int64_t ticks = 0;
  std::int64_t events = 0;
};

// The first difference between the player and the model ends the episode with this.
struct Mismatch {
  std::string what;
};

// One run of Form_Activate from a fresh window: the loading, then ticks until the script
// stops it or an event ends it.
class Episode {
 public:
  Episode(const EventMix& mix, std::uint64_t seed, Coverage& coverage)
      : prng_(seed), generator_(mix, prng_), coverage_(coverage) {
    const int ticks = prng_.Between(mix.min_ticks, mix.max_ticks);
    last_pump_ = fake::TickPump(ticks);
    loading_events_ = prng_.Chance(mix.loading_events);
    busy_pump_ = mix.busy_pump;
    if (prng_.Chance(mix.ending)) {
      const bool while_loading = ticks == 0 || prng_.Chance(0.3);
      ending_pump_ = while_loading ? prng_.Between(1, fake::kLoadingPumps)
                                   : prng_.Between(fake::TickPump(1), last_pump_);
    }
    forms_.OnPump([this](int pump) { AtPumpStart(pump); });
    forms_.StopAfterPump(last_pump_);
  }
  Episode(const Episode&) = delete;
  Episode& operator=(const Episode&) = delete;

  // Empty when the player followed the model to the end, else what differed and the events
  // that led there.
  std::string Run() {
    try {
      std::optional<fake::RunEnd> end;
      bool raised = false;
      try {
        end = fake::RunFormActivate(form_);
      } catch (const fake::RunTimeError&) {
        raised = true;
      }
      CheckTheEnd(end, raised);
    } catch (const Mismatch& mismatch) {
      std::ostringstream report;
      report.precision(9);
      report << mismatch.what << "\nmodel: " << model_ << "\nlast events (pump: event):";
      for (const std::string& event : recent_) report << "\n  " << event;
      return report.str();
    }
    return {};
  }

 private:
  void AtPumpStart(int pump) {
    const std::int64_t readings = clock_.readings() - readings_at_last_pump_;
    readings_at_last_pump_ = clock_.readings();
    if (pump <= fake::kLoadingPumps) {
      CheckLoading(pump, readings);
    } else {
      if (pump == fake::TickPump(1)) model_.FinishLoading();
      CountTick();
      model_.Tick();
      CheckTick(pump, readings);
    }
    Deliver(pump);
  }

  void CheckLoading(int pump, std::int64_t readings) {
    const PlayerVariables& v = form_.variables();
    if (forms_.shown().size() != 1 || forms_.shown()[0] != 0) {
      Fail(pump, "the loading showed something other than frame 0 alone");
    }
    if (readings != 0) Fail(pump, "the loading paused");
    for (int slot = 0; slot < kFrameTableSlots; ++slot) {
      const int expected = slot <= pump && slot < kFrameCount ? slot : fake::kNoPicture;
      if (forms_.FrameOf(form_.frame_table()[static_cast<std::size_t>(slot)]) != expected) {
        Fail(pump, "frame table slot " + std::to_string(slot) + " holds the wrong picture");
      }
    }
    if (v.n != model_.ExpectedN() || v.m != model_.ExpectedM() || v.mm != model_.ExpectedMm()) {
      Fail(pump, "(n, m, mm) = (" + std::to_string(v.n) + ", " + std::to_string(v.m) + ", " +
                     std::to_string(v.mm) + ")");
    }
    CheckHandlerVariables(pump);
  }

  void CheckTick(int pump, std::int64_t readings) {
    const PlayerVariables& v = form_.variables();
    const std::size_t ticks = static_cast<std::size_t>(pump - fake::kLoadingPumps);
    if (forms_.shown().size() != ticks + 1) {
      Fail(pump, std::to_string(forms_.shown().size()) + " pictures shown after " +
                     std::to_string(ticks) + " ticks and the loading");
    }
    if (forms_.shown().back() != model_.frame()) {
      Fail(pump, "the tick showed frame " + std::to_string(forms_.shown().back()));
    }
    if (v.l != model_.frame()) Fail(pump, "l = " + std::to_string(v.l));
    const std::optional<model::Run> run = RunOf(v.n, v.m, v.mm);
    if (!run.has_value() || *run != model_.run()) {
      std::ostringstream what;
      what << "(n, m, mm) = (" << v.n << ", " << v.m << ", " << v.mm << ")";
      if (run.has_value()) what << ", the " << *run;
      Fail(pump, what.str());
    }
    // The pause read the pause count as the previous pump left it: a count below 0 waits for
    // no step, so it reads no clock.
    if ((readings > 0) != (model_.pause_count() >= 0.0f)) {
      Fail(pump, "the pause read the clock " + std::to_string(readings) + " times");
    }
    CheckHandlerVariables(pump);
  }

  void CheckHandlerVariables(int pump) {
    const PlayerVariables& v = form_.variables();
    std::ostringstream what;
    what.precision(9);
    if (!SameBits(v.k, model_.pause_count())) what << "k = " << v.k << "; ";
    if (v.nm != (model_.mode() == Mode::kManual ? 1 : 0)) what << "nm = " << v.nm << "; ";
    if (!SameBits(v.yyy, model_.last_manual_y())) what << "yyy = " << v.yyy << "; ";
    if (!what.str().empty()) Fail(pump, what.str());
  }

  // Draws this pump's events, scripts them for the player and hands them to the model. The
  // fake calls a pump's observers before it looks up that pump's script, so what is scripted
  // here arrives in this very pump.
  void Deliver(int pump) {
    if (model_.outcome() != Outcome::kRunning) return;
    const bool loading = pump <= fake::kLoadingPumps;
    const bool busy = (!loading || loading_events_) && prng_.Chance(busy_pump_);
    const int count = busy ? generator_.ClusterSize() : 0;
    int manual_moves = 0;
    for (int index = 0; index < count; ++index) {
      const InputEvent event =
          generator_.Next(model_.mode() == Mode::kManual, model_.last_manual_y());
      if (event.kind == InputEvent::Kind::kMouseMove && model_.mode() == Mode::kManual) {
        ++manual_moves;
      }
      Send(pump, event);
    }
    if (manual_moves > 1) ++coverage_.several_manual_moves_in_one_pause;
    if (pump == ending_pump_) {
      ++(loading ? coverage_.ended_while_loading : coverage_.ended_in_main_loop);
      Send(pump, generator_.Ending(model_.mode() == Mode::kManual));
      if (model_.outcome() == Outcome::kRunning) Fail(pump, "the ending event did not end it");
    }
  }

  void Send(int pump, const InputEvent& event) {
    CountEvent(pump, event);
    recent_.push_back(std::to_string(pump) + ": " + Describe(event));
    if (recent_.size() > kRecentEvents) recent_.pop_front();
    forms_.At(pump, event);
    ApplyToModel(model_, event);
  }

  void CheckTheEnd(std::optional<fake::RunEnd> end, bool raised) {
    switch (model_.outcome()) {
      case Outcome::kRunning:
        if (raised || end != fake::RunEnd::kScriptStopped) Fail(forms_.pumps(), "ended early");
        if (forms_.pumps() != last_pump_) Fail(forms_.pumps(), "stopped at the wrong pump");
        break;
      case Outcome::kEnded:
        if (raised || end != fake::RunEnd::kProgramEnded || !forms_.EndedAfterCls()) {
          Fail(forms_.pumps(), "did not end with Cls and End");
        }
        break;
      case Outcome::kRunTimeError:
        if (!raised) Fail(forms_.pumps(), "raised no run-time error");
        // The faulty product never reaches k.
        CheckHandlerVariables(forms_.pumps());
        break;
    }
    if (model_.outcome() != Outcome::kRunning) {
      if (forms_.pumps() != ending_pump_) Fail(forms_.pumps(), "pumped after the end");
      // Nothing is shown, and no slot is filled, after the pump that ended the program.
      const int ticks = std::max(0, ending_pump_ - fake::kLoadingPumps);
      if (forms_.shown().size() != static_cast<std::size_t>(ticks) + 1) {
        Fail(forms_.pumps(), "showed a frame after the end");
      }
      const int filled = std::min(ending_pump_, kFrameCount - 1);
      for (int slot = filled + 1; slot < kFrameTableSlots; ++slot) {
        if (form_.frame_table()[static_cast<std::size_t>(slot)] != nullptr) {
          Fail(forms_.pumps(), "slot " + std::to_string(slot) + " filled after the end");
        }
      }
    }
    if (forms_.calls_from_handlers() != 0) Fail(forms_.pumps(), "a handler called the platform");
  }

  void CountTick() {
    ++coverage_.ticks;
    if (model_.pending() != Command::kNone) {
      ++coverage_.taken[static_cast<int>(model_.pending())][static_cast<int>(model_.run())];
    }
    if (model_.mode() == Mode::kManual) ++coverage_.ticks_in_manual_mode;
    if (model_.pause_count() < 0.0f) ++coverage_.ticks_without_pause;
    if (model_.pause_count() == 0.0f) ++coverage_.ticks_at_zero_pause;
  }

  void CountEvent(int pump, const InputEvent& event) {
    ++coverage_.events;
    const bool loading = pump <= fake::kLoadingPumps;
    if (loading) ++coverage_.events_while_loading;
    const bool manual = model_.mode() == Mode::kManual;
    switch (event.kind) {
      case InputEvent::Kind::kMouseMove:
        if (manual && event.Y < model_.last_manual_y()) ++coverage_.manual_moves_up;
        if (manual && event.Y > model_.last_manual_y()) ++coverage_.manual_moves_down;
        if (manual && event.Y == model_.last_manual_y()) ++coverage_.manual_moves_level;
        if (!manual && !std::isfinite(event.X * 50.0f * event.Y)) ++coverage_.errors;
        break;
      case InputEvent::Kind::kClick:
        if (loading) ++coverage_.clicks_while_loading;
        if (manual) {
          ++coverage_.left_manual;
        } else if (model_.pending() != Command::kNone) {
          ++coverage_.entered_manual_with_a_command_pending;
        } else {
          ++coverage_.entered_manual_in[static_cast<int>(model_.run())];
        }
        break;
      case InputEvent::Kind::kKeyPress:
      case InputEvent::Kind::kDblClick:
        break;
    }
  }

  [[noreturn]] void Fail(int pump, const std::string& what) {
    std::ostringstream text;
    text << "at pump " << pump;
    if (pump > fake::kLoadingPumps)
      text << " (after tick " << pump - fake::kLoadingPumps << ")";
    else
      text << " (loading)";
    text << ": " << what;
    throw Mismatch{text.str()};
  }

  Prng prng_;
  EventGenerator generator_;
  Coverage& coverage_;
  int last_pump_ = 0;
  int ending_pump_ = 0;  // 0: the script stops the episode instead
  bool loading_events_ = false;
  double busy_pump_ = 0.0;

  fake::FakeForms forms_;
  // One reading outlasts every pause the events set up, so a pause that counts reads the
  // clock twice and one below 0 not at all.
  fake::FakePauseClock clock_{std::chrono::seconds(1)};
  Form1 form_{forms_, clock_};
  ReferenceModel model_;
  std::int64_t readings_at_last_pump_ = 0;
  std::deque<std::string> recent_;
};

constexpr EventMix kMixes[] = {
    // Mostly ticks, now and then a few events of every kind.
    {"Mixed", 1, 1200, 0.5, 0.2, 4, 3, 1, 5, 1, 0.4},
    // Long stays in manual mode, stepping up, down and level.
    {"ManualStepping", 1, 1200, 0.3, 0.4, 3, 1, 1, 12, 1, 0.4},
    // Bursts of commands and clicks within one pause.
    {"CommandBursts", 1, 1200, 0.3, 0.1, 8, 6, 2, 2, 3, 0.4},
    // Short episodes with events all through the loading.
    {"Loading", 0, 30, 1.0, 0.5, 5, 3, 1, 3, 2, 0.5},
};

class ModelCheck : public ::testing::TestWithParam<EventMix> {};

TEST_P(ModelCheck, ThePlayerFollowsTheModelAfterEveryTick) {
  const EventMix& mix = GetParam();
  const std::uint64_t seed = SeedFromEnvironment();
  const std::int64_t units = UnitsFromEnvironment();
  // Each mix draws its own episode seeds from the one seed.
  Prng episode_seeds(seed ^ HashOf(mix.name));
  Coverage coverage;
  for (int episode = 0; coverage.ticks + coverage.events < units; ++episode) {
    const std::uint64_t episode_seed = episode_seeds.Next();
    Episode run(mix, episode_seed, coverage);
    const std::string failure = run.Run();
    ASSERT_TRUE(failure.empty()) << "RADIAL_MODEL_SEED=" << seed << ", mix " << mix.name
                                 << ", episode " << episode << " (episode seed " << episode_seed
                                 << ")\n"
                                 << failure;
  }

  // The input reached what it is meant to reach: every command taken in every run state,
  // manual mode entered in every run state, manual moves of each kind, every pace class and
  // every ending.
  std::ostringstream summary;
  summary << "[ " << mix.name << " ] seed " << seed << ":";
  const auto expect_some = [&summary](const std::string& what, std::int64_t count) {
    EXPECT_GT(count, 0) << what;
    summary << " " << count << " " << what << ";";
  };
  expect_some("ticks", coverage.ticks);
  expect_some("events", coverage.events);
  for (int command = 1; command < kCommands; ++command) {
    for (int run = 0; run < kRunStates; ++run) {
      std::ostringstream what;
      what << static_cast<Command>(command) << " taken in the " << static_cast<model::Run>(run);
      expect_some(what.str(), coverage.taken[command][run]);
    }
  }
  for (int run = 0; run < kRunStates; ++run) {
    std::ostringstream what;
    what << "manual mode entered in the " << static_cast<model::Run>(run);
    expect_some(what.str(), coverage.entered_manual_in[run]);
  }
  expect_some("manual mode entered with a command pending",
              coverage.entered_manual_with_a_command_pending);
  expect_some("manual mode left", coverage.left_manual);
  expect_some("manual moves up", coverage.manual_moves_up);
  expect_some("manual moves down", coverage.manual_moves_down);
  expect_some("manual moves at the same height", coverage.manual_moves_level);
  expect_some("pauses with several manual moves", coverage.several_manual_moves_in_one_pause);
  expect_some("ticks in manual mode", coverage.ticks_in_manual_mode);
  expect_some("ticks with a pause count below 0", coverage.ticks_without_pause);
  expect_some("ticks with a pause count of 0", coverage.ticks_at_zero_pause);
  expect_some("events while loading", coverage.events_while_loading);
  expect_some("clicks while loading", coverage.clicks_while_loading);
  expect_some("ends while loading", coverage.ended_while_loading);
  expect_some("ends in the main loop", coverage.ended_in_main_loop);
  expect_some("pace overflows", coverage.errors);
  std::cout << summary.str() << "\n";
}

INSTANTIATE_TEST_SUITE_P(Mixes, ModelCheck, ::testing::ValuesIn(kMixes),
                         [](const ::testing::TestParamInfo<EventMix>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace radial::model
