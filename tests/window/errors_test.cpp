// The start-up failure's text: what failed, a colon, and always a reason after it; and how a
// run of the player ends as the program's exit status.
#include "window/errors.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace radial {
namespace {

// why is the reason given, and failed_call is the call named when why is empty.
struct StartupTextCase {
  const char* why;
  const char* failed_call;
  const char* text;
};

TEST(StartupError, AlwaysGivesAReasonAfterTheColon) {
  // The rows show the fallback after the colon: why when it is non-empty, else "<failed_call>
  // failed without giving a reason", else "no reason was given" when both are empty.
  constexpr StartupTextCase kCases[] = {
      {"No available video device", "SDL_GetWindowSurface",
       "the window's surface cannot be made: No available video device"},
      {"", "SDL_GetWindowSurface",
       "the window's surface cannot be made: SDL_GetWindowSurface failed without giving a "
       "reason"},
      {"", "", "the window's surface cannot be made: no reason was given"},
  };
  for (const StartupTextCase& c : kCases) {
    EXPECT_STREQ(StartupError("the window's surface cannot be made", c.why, c.failed_call).what(),
                 c.text);
  }
}

struct RunEndCase {
  const char* name;
  std::function<void()> run;
  int status;
  std::optional<std::string> reported;  // what `report` was given, when it was called
};

TEST(StatusOfRun, EndIsZeroAndEveryFailureOneReportedOnce) {
  // ProgramEnded and a plain return give 0 without a report. RunTimeError gives 1 with no report.
  // Any other exception gives 1 and hands its what() to report.
  const RunEndCase kCases[] = {
      {"End", [] { throw ProgramEnded{}; }, 0, std::nullopt},
      {"a return", [] {}, 0, std::nullopt},
      {"a run-time error already reported",
       [] { throw RunTimeError("the window's buffer: out of memory"); }, 1, std::nullopt},
      {"any other failure", [] { throw std::out_of_range("subscript out of range"); }, 1,
       "subscript out of range"},
  };
  for (const RunEndCase& c : kCases) {
    std::optional<std::string> reported;
    int reports = 0;
    // The report lambda keeps the last text and counts calls, so the test can check that report
    // runs at most once.
    const int status = StatusOfRun(c.run, [&](const char* what) {
      reported = what;
      ++reports;
    });
    EXPECT_EQ(status, c.status) << c.name;
    EXPECT_EQ(reported, c.reported) << c.name;
    EXPECT_LE(reports, 1) << c.name;
  }
}

struct LostConnectionCase {
  const char* peer;
  const char* why;
  const char* line;
};

TEST(LostConnection, NamesWhatWentAwayAndTheReasonWhereOneIsKnown) {
  constexpr LostConnectionCase kCases[] = {
      {"the Wayland compositor", "Broken pipe",
       "radial: run-time error: the connection to the Wayland compositor is lost (Broken pipe)"},
      // Xlib tells no reason worth repeating: no empty brackets.
      {"the X server :3", "", "radial: run-time error: the connection to the X server :3 is lost"},
  };
  for (const LostConnectionCase& c : kCases) {
    EXPECT_EQ(RunTimeErrorLine(LostConnection(c.peer, c.why)), c.line);
  }
}

}  // namespace
}  // namespace radial
