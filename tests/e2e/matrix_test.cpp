// The end-to-end matrix: the program's core behaviour on every desktop it meets, one table of
// scenarios over the one table of desktops (harness/desktops.cpp: plain X, X window managers,
// Wayland compositors; the Windows build under Wine where the build knows one,
// RADIAL_WINDOWS_PROGRAM; the page in headless Chromium where it knows the page,
// RADIAL_PAGE_DIR). Each scenario starts the program once and checks what that one run can
// show; each ends the program and checks it ended with status 0 and said nothing. A scenario
// that needs what a desktop cannot do is reported as skipped there, with the row's reason.
#include <algorithm>
#include <chrono>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "tests/e2e/fixture.hpp"
#include "tests/e2e/harness/desktop_kinds.hpp"

namespace radial::e2e {

// The row, how the program ended and the size limits, in a failure message.
void PrintTo(const DesktopRow& row, std::ostream* out) { *out << row.name; }
void PrintTo(const ExitStatus& status, std::ostream* out) { *out << status.Describe(); }
void PrintTo(const SizeLimits& limits, std::ostream* out) {
  *out << "min " << limits.min_width << " x " << limits.min_height << ", max " << limits.max_width
       << " x " << limits.max_height;
}

namespace {

// The program of a build, where this build of the tests knows it: the Linux one always, the
// Windows build's radial.exe and the page's folder where CMake was told where they are.
std::optional<std::string> ProgramOf(Build build) {
  switch (build) {
    case Build::kLinux:
      return RADIAL_PROGRAM;
    case Build::kWindows:
#ifdef RADIAL_WINDOWS_PROGRAM
      return RADIAL_WINDOWS_PROGRAM;
#else
      return std::nullopt;
#endif
    case Build::kPage:
#ifdef RADIAL_PAGE_DIR
      return RADIAL_PAGE_DIR;
#else
      return std::nullopt;
#endif
  }
  return std::nullopt;
}

// The rows that run `build`'s program, where it is known.
std::vector<DesktopRow> RowsOf(Build build) {
  std::vector<DesktopRow> rows;
  if (!ProgramOf(build)) return rows;
  for (const DesktopRow& row : DesktopRows()) {
    if (BuildOf(row) == build) rows.push_back(row);
  }
  return rows;
}

// The designed caption, blanks included.
static_assert(std::string_view(kCaption).size() == 86);

// A client pixel column of the view, clear of its edge, where the pointer goes.
constexpr int kColumn = 200;

constexpr std::chrono::nanoseconds kOneNanosecond{1};

class Matrix : public EndToEndTest {
 protected:
  std::string FailureLog() override {
    return desktop_ ? desktop_->Name() + ":\n" + desktop_->Describe() : "";
  }

  // The desktop's session, and the program started on it; fails when its window never shows.
  void StartOn(const DesktopRow& row) {
    desktop_ = MakeDesktop(row, *ProgramOf(BuildOf(row)));
    ASSERT_TRUE(desktop_->Start()) << "the program's window never showed on " << desktop_->Name();
    screen_.emplace(desktop_->Looks(frames()));
  }

  // Types `key` and gives the first frame shown after it that differs from `from`.
  std::optional<int> TypeAndWatchChange(Key key, int from) {
    desktop_->Type(key);
    return screen_->WaitForChangeFrom(from);
  }

  void ExpectEndedWithStatusZeroSayingNothing() {
    EXPECT_EQ(desktop_->WaitForEnd(), kExitedCleanly);
    EXPECT_EQ(desktop_->ProgramErrors(), "");
  }

  std::unique_ptr<Desktop> desktop_;
};

std::string RowName(const testing::TestParamInfo<DesktopRow>& info) { return info.param.name; }

// Each scenario over the rows of each build, the tests named for the build ("Linux/...",
// "Windows/...", "Page/..."): CTest gives each build's tests their label by that name.
#define RADIAL_INSTANTIATE_FOR_EVERY_BUILD(suite, rows, name)            \
  INSTANTIATE_TEST_SUITE_P(Linux, suite, rows(Build::kLinux), name);     \
  INSTANTIATE_TEST_SUITE_P(Windows, suite, rows(Build::kWindows), name); \
  INSTANTIATE_TEST_SUITE_P(Page, suite, rows(Build::kPage), name)

auto Rows(Build build) { return testing::ValuesIn(RowsOf(build)); }

// Each row with each of a table of `options` (the keyboards, the endings), its tests named
// "<row>_<option>".
template <const auto& options>
auto RowsBy(Build build) {
  return testing::Combine(testing::ValuesIn(RowsOf(build)), testing::ValuesIn(options));
}
template <typename Option>
std::string RowAndOptionName(const testing::TestParamInfo<std::tuple<DesktopRow, Option>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

// ---- The window and the start run -------------------------------------------------------

class MatrixWindow : public Matrix, public testing::WithParamInterface<DesktopRow> {};

// The window shows its caption, exactly, keeps the designed client area and asks to keep it
// (min == max, so that no desktop resizes or tiles it), and plays the start run from frame 0
// one frame a tick, every frame drawn exactly inside the view's sunken edge.
TEST_P(MatrixWindow, ShowsItsCaptionAtItsFixedSizeAndPlaysTheStartRunExactly) {
  ASSERT_NO_FATAL_FAILURE(StartOn(GetParam()));
  // The start run first: frame 0 stays up for one tick only. A desktop that puts the window
  // up through a compositor, or a capture on a loaded machine, can see it a tick or two late;
  // a start elsewhere in the loop does not pass.
  const std::vector<Screen::Sighting> seen = screen_->WatchChanges(26);
  ASSERT_EQ(seen.size(), 26u) << SightedFrames(seen);
  EXPECT_LE(seen.front().frame, 2) << SightedFrames(seen);
  ExpectForwardOneFrameATick(seen);
  // A capture can meet a compositor halfway through putting the next frame on its output,
  // so the captures are polled for one that shows a frame whole; a frame drawn inexactly
  // never does.
  const FrameMatch exact = screen_->WaitForExactFrame();
  EXPECT_EQ(exact.difference, 0.0) << "frame " << exact.frame << " is not drawn exactly";
  EXPECT_TRUE(exact.edge_intact);

  EXPECT_EQ(desktop_->Caption(), std::string(kCaption));
  if (const char* why = NotApplicableOn(GetParam()).size_limits; why == nullptr) {
    EXPECT_EQ(desktop_->AskedSizeLimits(),
              (SizeLimits{kClientWidth, kClientHeight, kClientWidth, kClientHeight}))
        << "the window does not ask for min == max == 512 x 384";
  } else {
    // Said, not passed over: the run's output and its XML report carry it.
    RecordProperty("not_applicable", std::string("size limits: ") + why);
    std::cout << "not applicable on " << desktop_->Name() << ": the size limits: " << why << "\n";
  }
  const ScreenSize size = desktop_->ClientAreaSize();
  EXPECT_EQ(size.width, kClientWidth);
  EXPECT_EQ(size.height, kClientHeight);
  EXPECT_EQ(desktop_->ProgramErrors(), "");
}

RADIAL_INSTANTIATE_FOR_EVERY_BUILD(MatrixWindow, Rows, RowName);

// ---- The keyboard -----------------------------------------------------------------------

// The two keyboards' command keys.
struct Keyboard {
  const char* name;
  Key run_forward;   // "+"
  Key run_backward;  // "-"
  Key step_forward;  // "*"
  Key step_back;     // "/"
};
void PrintTo(const Keyboard& keyboard, std::ostream* out) { *out << keyboard.name; }

constexpr Keyboard kKeyboards[] = {
    {"MainKeyboard", Key::kPlus, Key::kMinus, Key::kAsterisk, Key::kSlash},
    {"Keypad", Key::kKeypadPlus, Key::kKeypadMinus, Key::kKeypadAsterisk, Key::kKeypadSlash},
};

class MatrixKeys : public Matrix,
                   public testing::WithParamInterface<std::tuple<DesktopRow, Keyboard>> {
 protected:
  const Keyboard& keyboard() const { return std::get<1>(GetParam()); }

  // From a stop on `stopped_on`, a run command moves two frames on the next tick and one a
  // tick after that. The last sighting of it running.
  std::optional<Screen::Sighting> ExpectRun(Key key, int direction, int stopped_on) {
    desktop_->Type(key);
    const std::vector<Screen::Sighting> seen = screen_->WatchChanges(8);
    const std::string sequence =
        "stopped on " + std::to_string(stopped_on) + ", then " + SightedFrames(seen);
    EXPECT_EQ(seen.size(), 8u) << sequence;
    // The first captures can still show the stopped frame.
    std::size_t first_move = 0;
    while (first_move < seen.size() && seen[first_move].frame == stopped_on) ++first_move;
    if (first_move + 4 >= seen.size()) {
      ADD_FAILURE() << "the run did not go on: " << sequence;
      return std::nullopt;
    }
    EXPECT_EQ(seen[first_move].frame, FrameAt(stopped_on, 2 * direction)) << sequence;
    // Then one frame a tick; a capture on a loaded machine may miss one now and then.
    int single_steps = 0;
    for (std::size_t i = first_move + 1; i < seen.size(); ++i) {
      const int moved = FrameAt(ForwardStep(seen[i - 1].frame, seen[i].frame) * direction, 0);
      EXPECT_TRUE(moved == 1 || moved == 2) << sequence;
      if (moved == 1) ++single_steps;
    }
    EXPECT_GE(single_steps, static_cast<int>(seen.size() - first_move) - 2) << sequence;
    return seen.back();
  }
};

// "*" and "/" step a stopped animation one frame each; "+" and "-" run it forward and back
// (two frames, then one a tick); "*" and "/" stop a run on the frame shown, without a step;
// a key that is no command changes nothing; Escape ends the program with status 0.
TEST_P(MatrixKeys, StepRunAndStopThenEscapeEndsWithStatusZero) {
  ASSERT_NO_FATAL_FAILURE(StartOn(std::get<0>(GetParam())));
  ASSERT_TRUE(WaitForTheMainLoop());
  // In the start run "*" steps one frame and stops.
  desktop_->Type(keyboard().step_forward);
  const std::optional<int> stopped = screen_->WaitForStill(kStillSpan);
  ASSERT_TRUE(stopped.has_value()) << "the animation never came to rest after \"*\"";

  struct Step {
    Key key;
    int moved_by;
  };
  const Step steps[] = {
      {keyboard().step_back, -1}, {keyboard().step_back, -1}, {keyboard().step_forward, +1}};
  int standing = *stopped;
  for (const Step& step : steps) {
    const int before = standing;
    standing = FrameAt(standing, step.moved_by);
    ASSERT_EQ(TypeAndWatchChange(step.key, before), standing)
        << "after " << NamesOf(step.key).shown;
  }
  ASSERT_EQ(screen_->WaitForStill(kStillSpan), standing);

  struct RunThenStop {
    Key run;
    int direction;
    Key stop;
  };
  const RunThenStop runs[] = {{keyboard().run_forward, +1, keyboard().step_forward},
                              {keyboard().run_forward, +1, keyboard().step_back},
                              {keyboard().run_backward, -1, keyboard().step_forward},
                              {keyboard().run_backward, -1, keyboard().step_back}};
  for (const RunThenStop& run : runs) {
    SCOPED_TRACE(std::string(NamesOf(run.run).shown) + " then " + NamesOf(run.stop).shown);
    const std::optional<Screen::Sighting> last_seen = ExpectRun(run.run, run.direction, standing);
    ASSERT_TRUE(last_seen.has_value());
    desktop_->Type(run.stop);
    const auto typed = std::chrono::steady_clock::now();
    const std::optional<int> now_stopped = screen_->WaitForStill(kStillSpan);
    ASSERT_TRUE(now_stopped.has_value()) << "the run never stopped";
    // The key reaches the program at its next tick after it is typed; the run goes on one
    // frame a tick until then, from the last sighting, however late a loaded machine typed
    // it. A stop that stepped would land one further back (a whole turn on, here) or on; a
    // stop that did not take never comes to rest.
    const auto typed_after = typed - last_seen->at;
    const int ticks_until_typed = static_cast<int>((typed_after + kTick - kOneNanosecond) / kTick);
    const int ran_on = FrameAt(ForwardStep(last_seen->frame, *now_stopped) * run.direction, 0);
    EXPECT_LE(ran_on, std::max(ticks_until_typed, 1) + 1)
        << "last seen " << last_seen->frame << ", stopped on " << *now_stopped << ", typed "
        << std::chrono::duration_cast<std::chrono::milliseconds>(typed_after).count()
        << " ms after";
    standing = *now_stopped;
  }

  desktop_->Type(Key::kIgnored);
  EXPECT_EQ(screen_->WaitForStill(kStillSpan), standing)
      << "after " << NamesOf(Key::kIgnored).shown;
  desktop_->Type(Key::kEscape);
  ExpectEndedWithStatusZeroSayingNothing();
}

RADIAL_INSTANTIATE_FOR_EVERY_BUILD(MatrixKeys, RowsBy<kKeyboards>, RowAndOptionName<Keyboard>);

// ---- The pointer ------------------------------------------------------------------------

class MatrixPointer : public Matrix, public testing::WithParamInterface<DesktopRow> {};

// The pointer on the view's top-left pixel makes the pause count 0: the animation runs as fast
// as it can, far faster than the captures that watch it, where at the start pace they see every
// tick; Escape then ends the program with status 0.
TEST_P(MatrixPointer, AtTheViewsTopLeftRunsTheAnimationFlatOutThenEscapeEndsWithStatusZero) {
  if (const char* why = NotApplicableOn(GetParam()).pointer) {
    GTEST_SKIP() << "not applicable on " << GetParam().name << ": " << why;
  }
  ASSERT_NO_FATAL_FAILURE(StartOn(GetParam()));
  ASSERT_NO_FATAL_FAILURE(ExpectThePointerAtTheTopLeftToRunItFlatOut(
      [&] { desktop_->PointAt(kInnerLeft, kInnerTop); }));
  desktop_->Type(Key::kEscape);
  ExpectEndedWithStatusZeroSayingNothing();
}

// A click switches the manual mode on; each move then steps the engine one frame, forward
// when down or level, back when up; a double-click (also a click: manual mode off) ends the
// program with status 0.
TEST_P(MatrixPointer, ClickThenMovesStepTheEngineThenDoubleClickEndsWithStatusZero) {
  if (const char* why = NotApplicableOn(GetParam()).pointer) {
    GTEST_SKIP() << "not applicable on " << GetParam().name << ": " << why;
  }
  ASSERT_NO_FATAL_FAILURE(StartOn(GetParam()));
  ASSERT_TRUE(WaitForTheMainLoop());
  desktop_->PointAt(kColumn, 100);
  desktop_->Click();
  // The first manual move compares with the last manual height, 0 at start: it steps
  // forward, and the start run stops there.
  desktop_->PointAt(kColumn, 150);
  const std::optional<int> stopped = screen_->WaitForStill(kStillSpan);
  ASSERT_TRUE(stopped.has_value()) << "the click did not switch the manual mode on";

  struct Move {
    int column;
    int row;
    int moved_by;
  };
  // Down steps forward, up steps back, a move along the same row counts as forward; the last
  // two are one pixel down and up, which a position mapped to any coarser grid than the view
  // pixels would see as one.
  const Move moves[] = {{kColumn, 200, +1}, {kColumn, 260, +1}, {kColumn, 300, +1},
                        {kColumn, 240, -1}, {kColumn, 120, -1}, {kColumn, 40, -1},
                        {kColumn, 41, +1},  {350, 41, +1},      {350, 10, -1},
                        {20, 10, +1},       {20, 380, +1},      {400, 61, -1},
                        {400, 62, +1},      {400, 61, -1}};
  int expected = *stopped;
  for (const Move& move : moves) {
    const int before = expected;
    expected = FrameAt(expected, move.moved_by);
    desktop_->PointAt(move.column, move.row);
    EXPECT_EQ(screen_->WaitForChangeFrom(before), expected)
        << "moving to " << move.column << ", " << move.row;
  }
  EXPECT_EQ(screen_->WaitForStill(kStillSpan), expected);

  desktop_->DoubleClick();
  ExpectEndedWithStatusZeroSayingNothing();
}

RADIAL_INSTANTIATE_FOR_EVERY_BUILD(MatrixPointer, Rows, RowName);

// ---- Ended from outside -----------------------------------------------------------------

struct Ending {
  const char* name;
  const char* NotApplicable::*not_applicable;  // the row's reason it does not apply, if any
  void (*end)(Desktop& desktop);
};

constexpr Ending kEndings[] = {
    {"Close", &NotApplicable::close, [](Desktop& desktop) { desktop.Close(); }},
    {"Sigterm", &NotApplicable::signal, [](Desktop& desktop) { desktop.Terminate(); }},
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

class MatrixEnding : public Matrix,
                     public testing::WithParamInterface<std::tuple<DesktopRow, Ending>> {};

// Closed the way the desktop closes windows (its close box or command), or sent SIGTERM, the
// running program ends with status 0.
TEST_P(MatrixEnding, OfTheRunningProgramFromOutsideWithStatusZero) {
  const auto& [row, ending] = GetParam();
  if (const char* why = NotApplicableOn(row).*ending.not_applicable) {
    GTEST_SKIP() << "not applicable on " << row.name << ": " << why;
  }
  ASSERT_NO_FATAL_FAILURE(StartOn(row));
  ASSERT_TRUE(WaitForTheMainLoop());
  ending.end(*desktop_);
  ExpectEndedWithStatusZeroSayingNothing();
}

RADIAL_INSTANTIATE_FOR_EVERY_BUILD(MatrixEnding, RowsBy<kEndings>, RowAndOptionName<Ending>);

}  // namespace
}  // namespace radial::e2e
