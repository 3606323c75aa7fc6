// The program under valgrind's memcheck through a scripted session (keys, pointer moves,
// manual mode by a click, Escape): fails on any invalid read or write, any other memcheck
// error, or memory definitely lost in radial's own code. What the libraries keep or leave is
// suppressed in tests/e2e/valgrind.supp, each with why. Registered as the CTest `memcheck`.
//
// Under valgrind the program is many times slower: every step waits for what the screen shows
// to change, with a limit generous even for that, never for a fixed time.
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

#include "tests/e2e/harness/process.hpp"
#include "tests/e2e/harness/x_server.hpp"
#include "window/geometry.hpp"

namespace radial::e2e {
namespace {

// Any one wait: the program runs far slower under memcheck.
constexpr std::chrono::milliseconds kValgrindLimit{300000};

std::string ReadWhole(const std::string& path) {
  std::ifstream file(path);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class Memcheck : public testing::Test {
 protected:
  void TearDown() override {
    if (HasFailure()) std::cerr << "valgrind's log:\n" << ReadWhole(log_path_) << "\n";
    std::remove(log_path_.c_str());
  }

  // The client area as captured now; nullopt while it cannot be captured.
  std::optional<Capture> Shot() {
    return CaptureWindow(x_, area_.window, kClientWidth, kClientHeight);
  }

  // Does `action`, then waits for the client area to show something else than before.
  void Act(const std::string& what, const std::function<void()>& action) {
    const std::optional<Capture> before = Shot();
    action();
    const bool changed = WaitUntil(
        [&] {
          const std::optional<Capture> now = Shot();
          return now && (!before || now->pixels != before->pixels);
        },
        kValgrindLimit, std::chrono::milliseconds(50));
    ASSERT_TRUE(changed) << "the screen did not change after: " << what;
    ASSERT_TRUE(program_->Running()) << "the program died after: " << what;
  }

  const std::string log_path_ =
      testing::TempDir() + "radial-memcheck-" + std::to_string(getpid()) + ".log";
  XvfbServer server_;
  XConnection x_{server_.display_name()};
  Xdotool input_{server_};
  std::optional<ChildProcess> program_;
  WindowOnScreen area_;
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
  area_ = *area;

  const auto key = [&](const std::string& name) { return [&, name] { input_.Key(name); }; };
  const auto move = [&](int x, int y) { return [&, x, y] { input_.MoveTo(area_.window, x, y); }; };
  const auto nothing = [] {};

  // The start run ticks.
  ASSERT_NO_FATAL_FAILURE(Act("the start run", nothing));
  // The keyboard: runs, stops, steps, the keypad, and keys that are no command.
  ASSERT_NO_FATAL_FAILURE(Act("plus", key("plus")));
  ASSERT_NO_FATAL_FAILURE(Act("minus", key("minus")));
  input_.Keys({"asterisk", "space", "a", "7", "Return", "Tab", "equal"});
  ASSERT_NO_FATAL_FAILURE(Act("asterisk", key("asterisk")));
  ASSERT_NO_FATAL_FAILURE(Act("slash", key("slash")));
  ASSERT_NO_FATAL_FAILURE(Act("KP_Add", key("KP_Add")));
  ASSERT_NO_FATAL_FAILURE(Act("KP_Multiply twice", [&] {
    input_.Keys({"KP_Multiply", "KP_Multiply"});
  }));
  ASSERT_NO_FATAL_FAILURE(Act("KP_Subtract", key("KP_Subtract")));
  // The pointer sets the pace, then a click switches to manual mode: moves step the frames.
  ASSERT_NO_FATAL_FAILURE(Act("a move to (400, 300)", move(400, 300)));
  ASSERT_NO_FATAL_FAILURE(Act("a move to (3, 3)", move(3, 3)));
  input_.Click();
  ASSERT_NO_FATAL_FAILURE(Act("a manual move down", move(200, 100)));
  ASSERT_NO_FATAL_FAILURE(Act("a manual move further down", move(200, 250)));
  ASSERT_NO_FATAL_FAILURE(Act("a manual move up", move(200, 40)));
  input_.Click();  // back to normal mode: the run of before goes on
  ASSERT_NO_FATAL_FAILURE(Act("the run after manual mode", nothing));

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
