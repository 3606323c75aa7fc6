// What the window procedure records of each message: the character codes of WM_CHAR with
// their repeats, pointer positions with their signs (negative outside the client, with the
// pointer captured), the double-click's second press, and the ways to quit.
#include "window/win32/messages.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace radial {
namespace {

using Kind = WindowEvent::Kind;

constexpr LPARAM Position(int x, int y) {
  return static_cast<LPARAM>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) |
                             static_cast<std::uint16_t>(x));
}

struct RecordCase {
  const char* name;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  std::optional<WindowEvent> expected;
  int repeats = 1;
};

WindowEvent Key(std::int16_t code) {
  WindowEvent event;
  event.kind = Kind::kKey;
  event.code = code;
  return event;
}

// The shift state held (MK_SHIFT, MK_CONTROL) is none of the record's: the view's procedure
// does not read it.
WindowEvent Pointer(Kind kind, int x, int y, int clicks = 0, std::int16_t buttons = 0,
                    int button = 0) {
  WindowEvent event;
  event.kind = kind;
  event.button = button;
  event.x = x;
  event.y = y;
  event.clicks = clicks;
  event.buttons = buttons;
  return event;
}

WindowEvent Of(Kind kind) {
  WindowEvent event;
  event.kind = kind;
  return event;
}

class RecordMessageTest : public testing::TestWithParam<RecordCase> {};

TEST_P(RecordMessageTest, RecordsWhatTheViewsEventsNeed) {
  const RecordCase& row = GetParam();
  const std::optional<WindowEvent> event = RecordMessage(row.message, row.wparam, row.lparam);
  ASSERT_EQ(event.has_value(), row.expected.has_value());
  if (!event) return;
  const WindowEvent& expected = *row.expected;
  EXPECT_EQ(event->kind, expected.kind);
  EXPECT_EQ(event->code, expected.code);
  EXPECT_EQ(RepeatsOf(row.message, row.lparam), row.repeats);
  EXPECT_EQ(event->x, expected.x);
  EXPECT_EQ(event->y, expected.y);
  EXPECT_EQ(event->clicks, expected.clicks);
  EXPECT_EQ(event->buttons, expected.buttons);
  EXPECT_EQ(event->button, expected.button);
}

const RecordCase kRecordCases[] = {
    {"Plus", WM_CHAR, '+', 1, Key('+'), 1},
    {"Escape", WM_CHAR, 27, 1, Key(27), 1},
    {"RepeatsFoldedIntoOneMessage", WM_CHAR, '*', 3, Key('*'), 3},
    {"RepeatCountZeroIsOne", WM_CHAR, '/', 0, Key('/'), 1},
    // The key's transition bits above the repeat count are no repeats.
    {"TransitionBitsAreNoRepeats", WM_CHAR, '-', (LPARAM{1} << 30) | 1, Key('-'), 1},
    // A character above U+7FFF is a negative code; a surrogate arrives as one.
    {"HighSurrogate", WM_CHAR, 0xD83D, 1, Key(static_cast<std::int16_t>(0xD83D - 0x10000)), 1},
    {"Move", WM_MOUSEMOVE, 0, Position(100, 50), Pointer(Kind::kMove, 100, 50)},
    {"MoveLeftOfAndAboveTheClient", WM_MOUSEMOVE, MK_LBUTTON, Position(-3, -40),
     Pointer(Kind::kMove, -3, -40, 0, 1)},
    {"MoveWithButtonsAndKeys", WM_MOUSEMOVE,
     MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL, Position(7, 8),
     Pointer(Kind::kMove, 7, 8, 0, 7)},
    {"Press", WM_LBUTTONDOWN, MK_LBUTTON, Position(10, 20), Pointer(Kind::kPress, 10, 20, 1, 1, 1)},
    {"DoubleClicksSecondPress", WM_LBUTTONDBLCLK, MK_LBUTTON, Position(10, 21),
     Pointer(Kind::kPress, 10, 21, 2, 1, 1)},
    {"Release", WM_LBUTTONUP, 0, Position(11, 22), Pointer(Kind::kRelease, 11, 22, 0, 0, 1)},
    {"RightPress", WM_RBUTTONDOWN, MK_RBUTTON, Position(1, 1),
     Pointer(Kind::kPress, 1, 1, 1, 2, 2)},
    {"MiddleDoublePressWithTheLeftHeld", WM_MBUTTONDBLCLK, MK_MBUTTON | MK_LBUTTON, Position(3, 4),
     Pointer(Kind::kPress, 3, 4, 2, 5, 4)},
    {"RightRelease", WM_RBUTTONUP, 0, Position(5, 6), Pointer(Kind::kRelease, 5, 6, 0, 0, 2)},
    {"CaptureLost", WM_CAPTURECHANGED, 0, 0, Of(Kind::kCaptureLost)},
    {"Close", WM_CLOSE, 0, 0, Of(Kind::kCloseAsked)},
    // Asked, the program waits for the end itself: another program may call it off. Only
    // a forced end ends it on the question.
    {"SessionAsksToEnd", WM_QUERYENDSESSION, 0, 0, std::nullopt},
    {"SessionAsksToEndForAnUpdate", WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP, std::nullopt},
    {"SessionMustEnd", WM_QUERYENDSESSION, 0, ENDSESSION_CRITICAL | ENDSESSION_LOGOFF,
     Of(Kind::kCloseAsked)},
    {"SessionEnds", WM_ENDSESSION, TRUE, 0, Of(Kind::kCloseAsked)},
    {"SessionEndsForAnUpdate", WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP, Of(Kind::kCloseAsked)},
    {"SessionEndingCalledOff", WM_ENDSESSION, FALSE, 0, std::nullopt},
    {"KeyDownIsNoCharacter", WM_KEYDOWN, VK_ADD, 1, std::nullopt},
    {"Paint", WM_PAINT, 0, 0, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Messages, RecordMessageTest, testing::ValuesIn(kRecordCases),
                         [](const testing::TestParamInfo<RecordCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace radial
