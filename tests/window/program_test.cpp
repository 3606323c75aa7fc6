// The program itself, started without a display: it must refuse to run invisibly and say why,
// in one line of its own (libwayland, which SDL tries on the way, would speak first).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/harness/process.hpp"

namespace {

using radial::e2e::Environment;
using radial::e2e::Finished;
using radial::e2e::RunToEnd;

// Runs the program, through the harness's process runner, with this process's environment
// less the display variables, plus `extra` (name, value), and waits for it. Without
// XDG_RUNTIME_DIR, as in a session that never had one, libwayland has something to say. Under
// the sanitizer build the leak checker skips what libdbus leaves behind (dbus_leaks.supp).
Finished RunProgram(const std::vector<std::pair<std::string, std::string>>& extra) {
  Environment environment = Environment::Inherited();
  environment.Unset("DISPLAY").Unset("WAYLAND_DISPLAY").Unset("SDL_VIDEODRIVER");
  environment.Unset("XDG_RUNTIME_DIR");
  environment.Set("LSAN_OPTIONS", "suppressions=" RADIAL_LEAK_SUPPRESSIONS);
  for (const auto& [name, value] : extra) environment.Set(name, value);
  return RunToEnd({RADIAL_PROGRAM}, environment);
}

struct NoDisplayCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> environment;
  const char* message;  // how the one line of the error output starts
};

class RadialWithoutDisplayTest : public testing::TestWithParam<NoDisplayCase> {};

TEST_P(RadialWithoutDisplayTest, ExitsWithStatusOneAndSaysWhy) {
  const Finished outcome = RunProgram(GetParam().environment);
  ASSERT_TRUE(outcome.status.has_value()) << "it did not end: " << outcome.standard_error;
  EXPECT_EQ(*outcome.status, (radial::e2e::ExitStatus{true, 1, 0})) << outcome.standard_error;
  const std::string& said = outcome.standard_error;
  EXPECT_EQ(said.rfind(GetParam().message, 0), 0u) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
}

INSTANTIATE_TEST_SUITE_P(
    Environments, RadialWithoutDisplayTest,
    testing::Values(NoDisplayCase{"DisplayUnset", {}, "radial: no display: DISPLAY is not set\n"},
                    // No X server listens on display 4093.
                    NoDisplayCase{"DisplayUnreachable",
                                  {{"DISPLAY", ":4093"}},
                                  "radial: no display: cannot open display :4093\n"},
                    // What libwayland said comes in the line, after the program's own words.
                    NoDisplayCase{"WaylandDisplayUnreachable",
                                  {{"WAYLAND_DISPLAY", "radial-no-compositor"}},
                                  "radial: no display: cannot open Wayland display "
                                  "radial-no-compositor (libwayland: "}),
    [](const testing::TestParamInfo<NoDisplayCase>& info) { return std::string(info.param.name); });

}  // namespace
