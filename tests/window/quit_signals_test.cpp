// SIGINT and SIGTERM in the program's two phases: while it starts each ends it at once (a
// child process raises them, as a frozen X server's start would meet them), and once its pump
// runs each is a request to quit that the pump queues as SDL_QUIT.
#include "window/sdl/quit_signals.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "window/errors.hpp"

namespace radial {
namespace {

TEST(StartEndOf, InterruptedIsTheProgramsOwnFailureLine) {
  const StartEnd end = StartEndOf(SIGINT);
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(
      std::string(end.line),
      StartupFailureLine(StartupError("the start was interrupted", "SIGINT (Ctrl+C)")) + "\n");
  EXPECT_EQ(StartEndOf(SIGTERM).status, 0);
  EXPECT_EQ(StartEndOf(SIGTERM).line, "");
}

using QuitSignalsDeathTest = testing::Test;

TEST_F(QuitSignalsDeathTest, WhileTheProgramStartsCtrlCEndsItWithItsLineAndStatusOne) {
  EXPECT_EXIT(
      {
        const QuitSignals quit_signals;
        raise(SIGINT);
      },
      testing::ExitedWithCode(1), "^radial: the start was interrupted: SIGINT \\(Ctrl\\+C\\)\n$");
}

TEST_F(QuitSignalsDeathTest, WhileTheProgramStartsSigtermEndsItQuietlyWithStatusZero) {
  EXPECT_EXIT(
      {
        const QuitSignals quit_signals;
        raise(SIGTERM);
      },
      testing::ExitedWithCode(0), "^$");
}

// The pump's first call ends the start: from then on both signals wait for the pump, which
// queues one SDL_QUIT for them, and only once.
TEST(QuitSignals, OnceThePumpRunsEachSignalIsAQuitInSdlsQueue) {
  for (const int signal_number : {SIGTERM, SIGINT}) {
    const QuitSignals quit_signals;
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    QueueSignalledQuit();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    raise(signal_number);  // handled before raise returns: this thread, and no other
    QueueSignalledQuit();
    QueueSignalledQuit();
    SDL_Event event;
    int quits = 0;
    while (SDL_PollEvent(&event)) quits += event.type == SDL_QUIT ? 1 : 0;
    EXPECT_EQ(quits, 1) << "signal " << signal_number;
    SDL_Quit();
  }
}

}  // namespace
}  // namespace radial
