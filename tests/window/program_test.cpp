// The program itself, started without a display: it must refuse to run invisibly and say why.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Outcome {
  int exit_status;  // -1 when it did not exit normally
  std::string error_output;
};

// Runs the program with this process's environment less the display variables, plus `extra`
// ("NAME=value" entries), and waits for it. Under the sanitizer build the leak checker skips
// what libdbus leaves behind (dbus_leaks.supp).
Outcome RunProgram(const std::vector<std::string>& extra) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const bool replaced = text.rfind("DISPLAY=", 0) == 0 ||
                          text.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
                          text.rfind("SDL_VIDEODRIVER=", 0) == 0 ||
                          text.rfind("LSAN_OPTIONS=", 0) == 0;
    if (!replaced) entries.push_back(text);
  }
  entries.push_back("LSAN_OPTIONS=suppressions=" RADIAL_LEAK_SUPPRESSIONS);
  entries.insert(entries.end(), extra.begin(), extra.end());
  std::vector<char*> environment;
  for (std::string& entry : entries) environment.push_back(entry.data());
  environment.push_back(nullptr);

  std::array<int, 2> pipe_ends{};
  if (pipe(pipe_ends.data()) != 0) return {-1, "pipe failed"};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  std::string program = RADIAL_PROGRAM;
  std::array<char*, 2> arguments{program.data(), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, arguments.data(),
                                  environment.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_ends[1]);
  if (spawned != 0) {
    close(pipe_ends[0]);
    return {-1, std::string("cannot start ") + program + ": " + std::strerror(spawned)};
  }
  Outcome outcome{-1, ""};
  std::array<char, 4096> buffer{};
  for (ssize_t got; (got = read(pipe_ends[0], buffer.data(), buffer.size())) > 0;) {
    outcome.error_output.append(buffer.data(), static_cast<std::size_t>(got));
  }
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) outcome.exit_status = WEXITSTATUS(status);
  return outcome;
}

struct NoDisplayCase {
  const char* name;
  std::vector<std::string> environment;
  const char* message;  // a whole line of the error output
};

class RadialWithoutDisplayTest : public testing::TestWithParam<NoDisplayCase> {};

TEST_P(RadialWithoutDisplayTest, ExitsWithStatusOneAndSaysWhy) {
  const Outcome outcome = RunProgram(GetParam().environment);
  EXPECT_EQ(outcome.exit_status, 1) << outcome.error_output;
  EXPECT_NE(("\n" + outcome.error_output).find("\n" + std::string(GetParam().message) + "\n"),
            std::string::npos)
      << outcome.error_output;
}

INSTANTIATE_TEST_SUITE_P(
    Environments, RadialWithoutDisplayTest,
    testing::Values(NoDisplayCase{"DisplayUnset", {}, "radial: no display: DISPLAY is not set"},
                    // No X server listens on display 4093.
                    NoDisplayCase{"DisplayUnreachable", {"DISPLAY=:4093"},
                                  "radial: no display: cannot open display :4093"}),
    [](const testing::TestParamInfo<NoDisplayCase>& info) { return std::string(info.param.name); });

}  // namespace
