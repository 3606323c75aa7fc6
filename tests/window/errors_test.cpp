// The start-up failure's text: what failed, a colon, and always a reason after it.
#include "window/errors.hpp"

#include <gtest/gtest.h>

namespace radial {
namespace {

struct StartupTextCase {
  const char* why;
  const char* failed_call;
  const char* text;
};

TEST(StartupError, AlwaysGivesAReasonAfterTheColon) {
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

}  // namespace
}  // namespace radial
