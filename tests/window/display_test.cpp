// The display rules of window/sdl/display.hpp: which drivers show nothing, the no-display verdict
// and when a run-time error may show a message box.
#include "window/sdl/display.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace radial {
namespace {

struct DriverCase {
  const char* driver;
  bool shows_nothing;
};

TEST(VideoDriverShowsNothing, KnowsTheDriversWithoutAScreen) {
  // The rows expect only "offscreen", "dummy" and "evdev" to show nothing; the empty name and
  // "Offscreen" with a capital O both expect false, so only those exact names count.
  constexpr DriverCase kCases[] = {{"offscreen", true}, {"dummy", true},     {"evdev", true},
                                   {"x11", false},      {"wayland", false},  {"KMSDRM", false},
                                   {"", false},         {"Offscreen", false}};
  for (const DriverCase& c : kCases) {
    // Streaming the driver name into the failure shows which row failed, since the loop gives the
    // rows no names of their own.
    EXPECT_EQ(VideoDriverShowsNothing(c.driver), c.shows_nothing) << c.driver;
  }
}

// One row for NoDisplayVerdict: the three environment variables, the driver SDL runs on after
// starting, SDL's error text and the expected message.
struct VerdictCase {
  const char* name;
  DisplayEnvironment environment;
  const char* current_driver;  // nullptr: SDL_Init failed with sdl_error
  const char* sdl_error;
  // std::nullopt means a display is there or was chosen; any text is the message expected for a
  // run without one.
  std::optional<std::string> verdict;
};

class NoDisplayVerdictTest : public testing::TestWithParam<VerdictCase> {};

TEST_P(NoDisplayVerdictTest, Decides) {
  const VerdictCase& c = GetParam();
  EXPECT_EQ(NoDisplayVerdict(c.environment, c.current_driver, c.sdl_error), c.verdict);
}

// The rows trace the rules. A driver that shows something gives no verdict. A fallback to a driver
// that shows nothing names what was set: "DISPLAY is not set", or the DISPLAY or WAYLAND_DISPLAY
// value that cannot be opened. A failed start (no driver) adds SDL's error in brackets after a
// named display, but not after "DISPLAY is not set". An SDL_VIDEODRIVER that fails is named with
// the error. Empty strings count as unset, and an explicitly chosen offscreen driver is accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoDisplayVerdictTest,
    testing::Values(
        VerdictCase{"X11Display", {nullptr, ":0", nullptr}, "x11", "", std::nullopt},
        VerdictCase{"WaylandDisplay", {nullptr, nullptr, "wayland-0"}, "wayland", "", std::nullopt},
        VerdictCase{"ConsoleDriverShows", {nullptr, nullptr, nullptr}, "KMSDRM", "", std::nullopt},
        VerdictCase{"FallbackWithoutDisplay",
                    {nullptr, nullptr, nullptr},
                    "offscreen",
                    "",
                    "DISPLAY is not set"},
        VerdictCase{"FallbackWithUnreachableDisplay",
                    {nullptr, ":5", nullptr},
                    "dummy",
                    "",
                    "cannot open display :5"},
        VerdictCase{"FallbackWithUnreachableWayland",
                    {nullptr, nullptr, "wayland-1"},
                    "evdev",
                    "",
                    "cannot open Wayland display wayland-1"},
        VerdictCase{"InitFailsWithUnreachableDisplay",
                    {nullptr, ":5", nullptr},
                    nullptr,
                    "No available video device",
                    "cannot open display :5 (No available video device)"},
        VerdictCase{"InitFailsWithoutDisplay",
                    {nullptr, nullptr, nullptr},
                    nullptr,
                    "No available video device",
                    "DISPLAY is not set"},
        VerdictCase{
            "EmptyVariablesCountAsUnset", {"", "", ""}, "offscreen", "", "DISPLAY is not set"},
        VerdictCase{"ExplicitOffscreenIsAccepted",
                    {"offscreen", nullptr, nullptr},
                    "offscreen",
                    "",
                    std::nullopt},
        VerdictCase{"ExplicitDriverThatFails",
                    {"x11", nullptr, nullptr},
                    nullptr,
                    "No available video device",
                    "SDL_VIDEODRIVER=x11 cannot start (No available video device)"}),
    [](const testing::TestParamInfo<VerdictCase>& info) { return std::string(info.param.name); });

// One row for NoDisplayBeforeStart: the environment, and the message expected or std::nullopt to
// go on.
struct BeforeStartCase {
  DisplayEnvironment environment;
  std::optional<std::string> verdict;
};

TEST(NoDisplayBeforeStart, GivesUpOnlyWhenNothingNamesADisplay) {
  // Before SDL starts, only an environment that names nothing gives up, with unset and empty
  // alike. Any one non-empty variable lets the start go on, even "x11" with no DISPLAY.
  const BeforeStartCase kCases[] = {{{nullptr, nullptr, nullptr}, "DISPLAY is not set"},
                                    {{"", "", ""}, "DISPLAY is not set"},
                                    {{nullptr, ":0", nullptr}, std::nullopt},
                                    {{nullptr, nullptr, "wayland-0"}, std::nullopt},
                                    {{"offscreen", nullptr, nullptr}, std::nullopt},
                                    {{"x11", nullptr, nullptr}, std::nullopt}};
  for (const BeforeStartCase& c : kCases) {
    // Unset variables print as "-", so a failure shows SDL_VIDEODRIVER, DISPLAY and
    // WAYLAND_DISPLAY in that order.
    EXPECT_EQ(NoDisplayBeforeStart(c.environment), c.verdict)
        << (c.environment.sdl_videodriver ? c.environment.sdl_videodriver : "-") << " "
        << (c.environment.display ? c.environment.display : "-") << " "
        << (c.environment.wayland_display ? c.environment.wayland_display : "-");
  }
}

// SDL's order of trying its drivers in Debian's SDL 2.26, and one with Wayland first.
const std::vector<std::string_view> kX11First{"x11", "wayland", "KMSDRM", "offscreen", "dummy"};
const std::vector<std::string_view> kWaylandFirst{"wayland", "x11", "KMSDRM", "offscreen"};

// One row for ExpectedVideoDriver: the order points at one of the two lists above, and
// x_display_answers is what the X probe returns. An expected "" means no driver.
struct ExpectedDriverCase {
  DisplayEnvironment environment;
  const std::vector<std::string_view>* order;
  bool x_display_answers;
  const char* expected;
  bool asks_the_x_display;  // whether the answer was needed
};

TEST(ExpectedVideoDriver, IsTheChosenOneOrTheFirstWhoseDisplayIsThere) {
  // With no SDL_VIDEODRIVER, the first driver in the order whose variable is set is expected. x11
  // also needs the probe to answer, and Wayland is never probed. KMSDRM is never expected here, so
  // with nothing set the answer is "" without a probe. A set SDL_VIDEODRIVER wins without a probe,
  // and for "wayland,x11" the first listed driver is expected.
  const ExpectedDriverCase kCases[] = {
      {{nullptr, ":0", nullptr}, &kX11First, true, "x11", true},
      {{nullptr, nullptr, "wayland-0"}, &kX11First, true, "wayland", false},
      {{nullptr, ":0", "wayland-0"}, &kX11First, true, "x11", true},
      {{nullptr, ":0", "wayland-0"}, &kWaylandFirst, true, "wayland", false},
      {{"", ":0", ""}, &kWaylandFirst, true, "x11", true},
      // DISPLAY names a server that is not there: SDL goes on to Wayland, or finds nothing.
      {{nullptr, ":4093", "wayland-0"}, &kX11First, false, "wayland", true},
      {{nullptr, ":4093", nullptr}, &kX11First, false, "", true},
      // A driver chosen in SDL_VIDEODRIVER is the one, whatever is there.
      {{"wayland", ":0", nullptr}, &kX11First, true, "wayland", false},
      {{"x11", nullptr, "wayland-0"}, &kX11First, false, "x11", false},
      {{"x11", ":4093", nullptr}, &kX11First, false, "x11", false},
      {{"wayland,x11", ":0", "wayland-0"}, &kX11First, true, "wayland", false},
      {{"offscreen", nullptr, nullptr}, &kX11First, true, "offscreen", false},
      {{nullptr, nullptr, nullptr}, &kX11First, true, "", false}};
  for (const ExpectedDriverCase& c : kCases) {
    // Counting calls to the probe checks that the X display is asked exactly once where the answer
    // is needed and never otherwise.
    int asked = 0;
    const auto x_display_answers = [&] {
      ++asked;
      return c.x_display_answers;
    };
    EXPECT_EQ(ExpectedVideoDriver(c.environment, *c.order, x_display_answers), c.expected)
        << (c.environment.sdl_videodriver ? c.environment.sdl_videodriver : "-") << " "
        << (c.environment.display ? c.environment.display : "-") << " "
        << (c.environment.wayland_display ? c.environment.wayland_display : "-") << " "
        << c.order->front() << " first";
    // The pointer difference gives the row's index, as the rows carry no names.
    EXPECT_EQ(asked, c.asks_the_x_display ? 1 : 0) << "case " << (&c - kCases);
  }
}

struct FramebufferCase {
  const char* driver;
  bool has_plain_framebuffer;
};

TEST(DriverHasPlainFramebuffer, AllButWaylandAndTheConsole) {
  // DriverHasPlainFramebuffer is expected true for x11, offscreen and dummy, and false for wayland
  // and KMSDRM.
  constexpr FramebufferCase kCases[] = {
      {"x11", true}, {"offscreen", true}, {"dummy", true}, {"wayland", false}, {"KMSDRM", false}};
  for (const FramebufferCase& c : kCases) {
    EXPECT_EQ(DriverHasPlainFramebuffer(c.driver), c.has_plain_framebuffer) << c.driver;
  }
}

// A nullptr current_driver stands for a run without video, and a nullptr no_message_box for an
// unset value.
struct MessageBoxCase {
  const char* current_driver;
  const char* no_message_box;
  bool wanted;
};

TEST(MessageBoxWanted, OnlyWhereSomeoneCanSeeAndCloseIt) {
  // A box is wanted only on a driver that shows something with no_message_box unset or empty. "1"
  // and "yes" turn it off, and offscreen, dummy or no driver at all never want one.
  constexpr MessageBoxCase kCases[] = {{"x11", nullptr, true},        {"wayland", "", true},
                                       {"x11", "1", false},           {"x11", "yes", false},
                                       {"offscreen", nullptr, false}, {"dummy", nullptr, false},
                                       {nullptr, nullptr, false}};
  for (const MessageBoxCase& c : kCases) {
    EXPECT_EQ(MessageBoxWanted(c.current_driver, c.no_message_box), c.wanted)
        << (c.current_driver ? c.current_driver : "(no video)") << ", "
        << (c.no_message_box ? c.no_message_box : "(unset)");
  }
}

}  // namespace
}  // namespace radial
