// The program itself, started without a display: it must refuse to run invisibly and say why.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/harness/x_harness.hpp"

namespace {

using radial::e2e::Environment;
using radial::e2e::Finished;
using radial::e2e::RunToEnd;

// Runs the program, through the harness's process runner, with this process's environment
// less the display variables, plus `extra` (name, value), and waits for it. Under the
// sanitizer build the leak checker skips what libdbus leaves behind (dbus_leaks.supp).
Finished RunProgram(const std::vector<std::pair<std::string, std::string>>& extra) {
  Environment environment = Environment::Inherited();
  environment.Unset("DISPLAY").Unset("WAYLAND_DISPLAY").Unset("SDL_VIDEODRIVER");
  environment.Set("LSAN_OPTIONS", "suppressions=" RADIAL_LEAK_SUPPRESSIONS);
  for (const auto& [name, value] : extra) environment.Set(name, value);
  return RunToEnd({RADIAL_PROGRAM}, environment);
}

struct NoDisplayCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> environment;
  const char* message;  // a whole line of the error output
};

class RadialWithoutDisplayTest : public testing::TestWithParam<NoDisplayCase> {};

TEST_P(RadialWithoutDisplayTest, ExitsWithStatusOneAndSaysWhy) {
  const Finished outcome = RunProgram(GetParam().environment);
  ASSERT_TRUE(outcome.status.has_value()) << "it did not end: " << outcome.standard_error;
  EXPECT_EQ(*outcome.status, (radial::e2e::ExitStatus{true, 1, 0})) << outcome.standard_error;
  EXPECT_NE(("\n" + outcome.standard_error).find("\n" + std::string(GetParam().message) + "\n"),
            std::string::npos)
      << outcome.standard_error;
}

INSTANTIATE_TEST_SUITE_P(
    Environments, RadialWithoutDisplayTest,
    testing::Values(NoDisplayCase{"DisplayUnset", {}, "radial: no display: DISPLAY is not set"},
                    // No X server listens on display 4093.
                    NoDisplayCase{"DisplayUnreachable",
                                  {{"DISPLAY", ":4093"}},
                                  "radial: no display: cannot open display :4093"}),
    [](const testing::TestParamInfo<NoDisplayCase>& info) { return std::string(info.param.name); });

}  // namespace
