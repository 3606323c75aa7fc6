// The X error handler under which a refused keyboard focus is harmless: it drops exactly that
// error and hands every other one on to the handler it found. Called as Xlib calls it, with
// the errors made by hand: no X server needed.
#include "window/sdl/x_window_manager.hpp"

#include <gtest/gtest.h>

#include <vector>

// Last: Xlib's macros (None, Bool) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace radial {
namespace {

std::vector<int> handed_on;  // the request codes the handler found was given

int RecordingHandler(Display*, XErrorEvent* error) {
  handed_on.push_back(error->request_code);
  return 0;
}

// The handler in place, found the way Xlib keeps it.
XErrorHandler CurrentHandler() {
  const XErrorHandler current = XSetErrorHandler(nullptr);
  XSetErrorHandler(current);
  return current;
}

struct ErrorCase {
  const char* name;
  unsigned char request_code;
  unsigned char error_code;
  bool handed_on;
};

TEST(RefusedFocusFilter, DropsARefusedFocusAndHandsEveryOtherErrorOn) {
  constexpr ErrorCase kCases[] = {
      // X refuses the focus to a window not yet viewable: the window manager is slow.
      {"focus on a window not viewable", X_SetInputFocus, BadMatch, false},
      {"focus on a window that is gone", X_SetInputFocus, BadWindow, true},
      {"focus with a bad value", X_SetInputFocus, BadValue, true},
      {"another request's BadMatch", X_ConfigureWindow, BadMatch, true},
      {"a drawing error", X_PutImage, BadDrawable, true},
  };
  const XErrorHandler before = XSetErrorHandler(RecordingHandler);
  {
    const RefusedFocusFilter filter;
    const XErrorHandler filtering = CurrentHandler();
    ASSERT_NE(filtering, RecordingHandler);
    for (const ErrorCase& c : kCases) {
      handed_on.clear();
      XErrorEvent error{};
      error.type = 0;  // X_Error
      error.request_code = c.request_code;
      error.error_code = c.error_code;
      filtering(nullptr, &error);
      EXPECT_EQ(handed_on, c.handed_on ? std::vector<int>{c.request_code} : std::vector<int>{})
          << c.name;
    }
  }
  EXPECT_EQ(CurrentHandler(), RecordingHandler) << "the handler found is back";
  XSetErrorHandler(before);
}

}  // namespace
}  // namespace radial
