// The program under valgrind's memcheck through a scripted session (keys, pointer moves,
// manual mode by a click, Escape): fails on any invalid read or write, any other memcheck
// error, or memory definitely lost in radial's own code. What the libraries keep or leave is
// suppressed in tests/e2e/valgrind.supp, each with why. Registered as the CTest `memcheck`.
//
// Under valgrind the program is many times slower: every step waits for the frame it must
// bring (or, after a stop, for the screen to hold still), with a limit generous even for that.
// A step that must change the screen starts from a standing animation: in a run the screen
// changes anyway, and a key that stops a run may leave the frame it shows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/fixture.hpp"
#include "tests/e2e/harness/frames.hpp"
#include "tests/e2e/harness/process.hpp"
#include "tests/e2e/harness/x_server.hpp"
#include "window/geometry.hpp"

namespace radial::e2e {
namespace {

// Any one wait: the program runs far slower under memcheck.
constexpr std::chrono::milliseconds kValgrindLimit{300000};
// Twenty ticks at the start pace, the slowest the script runs at: a screen that holds still
// this long shows a standing animation, even when valgrind makes a tick late now and then.
constexpr std::chrono::milliseconds kStillFor{2000};

std::string ReadWhole(const std::string& path) {
  std::ifstream file(path);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class Memcheck : public EndToEndTest {
 protected:
  void TearDown() override {
    EndToEndTest::TearDown();
    std::remove(log_path_.c_str());
  }
  std::string FailureLog() override { return "valgrind's log:\n" + ReadWhole(log_path_) + "\n"; }

  // Does `action` on a standing animation and waits for the frame it must bring.
  void Step(const std::string& what, const std::function<void()>& action, int from, int to) {
    action();
    ASSERT_EQ(screen_->WaitForChangeFrom(from, kValgrindLimit), to) << what;
  }
  // Does `action`, which starts a run, and waits for it to show another frame.
  void Run(const std::string& what, const std::function<void()>& action) {
    const int before = screen_->Look().frame;
    action();
    ASSERT_TRUE(screen_->WaitForChangeFrom(before, kValgrindLimit)) << "nothing ran after " << what;
  }
  // Does `action`, which stops the animation, and gives the frame it stands on.
  int Stop(const std::string& what, const std::function<void()>& action) {
    action();
    const std::optional<int> still = screen_->WaitForStill(kStillFor, kValgrindLimit);
    EXPECT_TRUE(still.has_value()) << "the animation did not stop after " << what;
    return still.value_or(-1);
  }

  const std::string log_path_ =
      testing::TempDir() + "radial-memcheck-" + std::to_string(getpid()) + ".log";
  XvfbServer server_;
  XConnection x_{server_.display_name()};
  Xdotool input_{server_};
  std::optional<ChildProcess> program_;
  std::optional<Screen> screen_;
};

TEST_F(Memcheck, AScriptedSessionIsClean) {
  input_.Run({"mousemove", "--sync", "0", "0"});  // away from where the window will show
  program_.emplace(
      std::vector<std::string>{
          "valgrind", "--tool=memcheck", "--leak-check=full", "--show-leak-kinds=definite",
          "--errors-for-leak-kinds=definite", "--error-exitcode=99", "--track-origins=yes",
          "--suppressions=" RADIAL_VALGRIND_SUPPRESSIONS, "--gen-suppressions=all",
          "--num-callers=30",
          // The C++ run time is linked into the program: watch its own
          // operator new and delete, not only the shared library's.
          "--soname-synonyms=somalloc=NONE", "--log-file=" + log_path_, RADIAL_PROGRAM},
      server_.ClientEnvironment());
  const std::optional<WindowOnScreen> area = WaitForWindow(x_, kCaption, kValgrindLimit);
  ASSERT_TRUE(area.has_value()) << "no window: " << program_->StandardError();
  screen_.emplace(x_, frames(), *area);
  const XWindowId window = area->window;

  const auto key = [&](const std::string& name) { return [&, name] { input_.Key(name); }; };
  const auto keys = [&](const std::vector<std::string>& names) {
    return [&, names] { input_.Keys(names); };
  };
  const auto move = [&](int x, int y) { return [&, x, y] { input_.MoveTo(window, x, y); }; };

  // The main loop: a frame, then another (a key typed while the frames load is lost).
  const std::optional<int> first = screen_->WaitForAnyFrame(kValgrindLimit);
  ASSERT_TRUE(first.has_value()) << "no frame shown";
  ASSERT_TRUE(screen_->WaitForChangeFrom(*first, kValgrindLimit)) << "the start run did not run";
  // The keyboard: "*" stops the start run, then runs, stops and steps, from both keyboards,
  // among keys that are no command.
  int stood = Stop("asterisk in the start run", key("asterisk"));
  ASSERT_NE(stood, -1);
  ASSERT_NO_FATAL_FAILURE(Run("plus", key("plus")));
  ASSERT_NO_FATAL_FAILURE(Run("minus", key("minus")));
  stood = Stop("asterisk among keys that are no command",
               keys({"asterisk", "space", "a", "7", "Return", "Tab", "equal"}));
  ASSERT_NE(stood, -1);
  ASSERT_NO_FATAL_FAILURE(Step("slash", key("slash"), stood, FrameAt(stood, -1)));
  ASSERT_NO_FATAL_FAILURE(Step("asterisk", key("asterisk"), FrameAt(stood, -1), stood));
  ASSERT_NO_FATAL_FAILURE(Run("KP_Add", key("KP_Add")));
  stood = Stop("KP_Multiply twice", keys({"KP_Multiply", "KP_Multiply"}));
  ASSERT_NE(stood, -1);
  ASSERT_NO_FATAL_FAILURE(Run("KP_Subtract", key("KP_Subtract")));
  // The pointer sets the pace of that backward run; a click switches to manual mode, where the
  // first move stops the run and the later ones step the frames.
  ASSERT_NO_FATAL_FAILURE(Run("a move to (400, 300)", move(400, 300)));
  ASSERT_NO_FATAL_FAILURE(Run("a move to (3, 3)", move(3, 3)));
  input_.Click();
  stood = Stop("a first manual move", move(200, 60));
  ASSERT_NE(stood, -1);
  ASSERT_NO_FATAL_FAILURE(Step("a manual move down", move(200, 100), stood, FrameAt(stood, 1)));
  ASSERT_NO_FATAL_FAILURE(
      Step("a manual move further down", move(200, 250), FrameAt(stood, 1), FrameAt(stood, 2)));
  ASSERT_NO_FATAL_FAILURE(
      Step("a manual move up", move(200, 40), FrameAt(stood, 2), FrameAt(stood, 1)));
  // Back to normal mode: the backward run of before goes on.
  ASSERT_NO_FATAL_FAILURE(Run("a click out of manual mode", [&] { input_.Click(); }));

  input_.Key("Escape");
  const std::optional<ExitStatus> status = program_->WaitForExit(kValgrindLimit);
  ASSERT_TRUE(status.has_value()) << "the program did not end after Escape";
  EXPECT_EQ(program_->StandardError(), "");
  EXPECT_FALSE(status->exited && status->code == 99) << "memcheck found errors";
  EXPECT_EQ(*status, (ExitStatus{true, 0, 0})) << status->Describe();
  // The log holds a summary for the program and one for each process it forked.
  const std::string log = ReadWhole(log_path_);
  EXPECT_NE(log.find("ERROR SUMMARY: 0 errors"), std::string::npos) << "no clean summary";
  for (char digit = '1'; digit <= '9'; ++digit) {
    EXPECT_EQ(log.find(std::string("ERROR SUMMARY: ") + digit), std::string::npos)
        << "memcheck found errors";
  }
  const std::size_t heap = log.find("HEAP SUMMARY");
  if (heap != std::string::npos) std::cout << log.substr(heap);
}

}  // namespace
}  // namespace radial::e2e
