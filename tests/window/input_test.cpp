// Which pointer events are the view's, click pairing, the moves a platform made up and the
// conversion of typed text into KeyPress codes: the platform-free rules of window/input.hpp.
#include "window/input.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace radial {
namespace {

// ---- Click pairing ----------------------------------------------------------------------

// One step of the left button: a press with the platform's click count, the view's or not, or a
// release over the view or away from it.
struct ButtonStep {
  enum Kind { kPress, kRelease } kind;
  int clicks;  // presses only
  bool over_view;
};
constexpr ButtonStep Press(int clicks) { return {ButtonStep::kPress, clicks, true}; }
constexpr ButtonStep PressAway(int clicks) { return {ButtonStep::kPress, clicks, false}; }
constexpr ButtonStep Release(bool over_view = true) { return {ButtonStep::kRelease, 0, over_view}; }

struct ClickCase {
  const char* name;
  std::vector<ButtonStep> steps;
  std::vector<ClickAction> actions;  // the actions that are not kNone, in order
};

class ClickPairingTest : public testing::TestWithParam<ClickCase> {};

TEST_P(ClickPairingTest, GivesTheViewsClicksInOrder) {
  ClickPairing pairing;
  std::vector<ClickAction> actions;
  for (const ButtonStep& step : GetParam().steps) {
    const ClickAction action = step.kind == ButtonStep::kPress
                                   ? pairing.Press(step.clicks, step.over_view)
                                   : pairing.Release(step.over_view);
    if (action != ClickAction::kNone) actions.push_back(action);
  }
  EXPECT_EQ(actions, GetParam().actions);
}

using enum ClickAction;
INSTANTIATE_TEST_SUITE_P(
    Sequences, ClickPairingTest,
    testing::Values(
        ClickCase{"PressAloneIsNoClickYet", {Press(1)}, {}},
        ClickCase{"ReleaseMakesTheClick", {Press(1), Release()}, {kClick}},
        ClickCase{"DoubleClickIsClickThenDblClick",
                  {Press(1), Release(), Press(2), Release()},
                  {kClick, kDblClick}},
        ClickCase{"DblClickComesOnTheSecondPressNotItsRelease",
                  {Press(1), Release(), Press(2)},
                  {kClick, kDblClick}},
        ClickCase{"ThirdQuickPressStartsAfresh",
                  {Press(1), Release(), Press(2), Release(), Press(3), Release()},
                  {kClick, kDblClick, kClick}},
        ClickCase{
            "FourthQuickPressIsAnotherDblClick",
            {Press(1), Release(), Press(2), Release(), Press(3), Release(), Press(4), Release()},
            {kClick, kDblClick, kClick, kDblClick}},
        ClickCase{"ReleaseAwayFromTheViewIsNoClick", {Press(1), Release(false)}, {}},
        ClickCase{"PressAwayFromTheViewReleasedOverItIsNoClick", {PressAway(1), Release()}, {}},
        ClickCase{"SecondPressAwayFromTheViewIsNoDblClick",
                  {Press(1), Release(), PressAway(2), Release()},
                  {kClick}},
        ClickCase{"DoublePressAwayFromTheViewIsNothing",
                  {PressAway(1), Release(false), PressAway(2), Release(false)},
                  {}},
        // The view's presses pair among themselves: the view's first quick press is a Click.
        ClickCase{"QuickPressOnTheViewAfterOneAwayIsAClick",
                  {PressAway(1), Release(false), Press(2), Release()},
                  {kClick}},
        ClickCase{"ItsNextQuickPressIsTheDblClick",
                  {PressAway(1), Release(false), Press(2), Release(), Press(3), Release()},
                  {kClick, kDblClick}},
        ClickCase{"ReleaseWithoutPressIsNoClick", {Release(), Release()}, {}},
        ClickCase{"OneReleaseMakesOneClick", {Press(1), Release(), Release()}, {kClick}},
        ClickCase{"SlowSecondClickIsAnotherClick",
                  {Press(1), Release(), Press(1), Release()},
                  {kClick, kClick}}),
    [](const testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

// ---- Pointer capture --------------------------------------------------------------------

// One pointer event: a move, a press or a release of a button (left 1, right 2, middle 4),
// over the view or not.
struct PointerStep {
  enum Kind { kMove, kPress, kRelease } kind;
  bool over_view;
  int button = 0;  // presses and releases only
};
constexpr PointerStep kMoveOver{PointerStep::kMove, true};
constexpr PointerStep kMoveAway{PointerStep::kMove, false};
constexpr PointerStep PressOver(int button) { return {PointerStep::kPress, true, button}; }
constexpr PointerStep PressBeside(int button) { return {PointerStep::kPress, false, button}; }
constexpr PointerStep ButtonUp(int button) { return {PointerStep::kRelease, false, button}; }
constexpr int kLeft = 1;
constexpr int kRight = 2;
constexpr int kMiddle = 4;

struct CaptureCase {
  const char* name;
  std::vector<PointerStep> steps;
  std::vector<bool> views;  // for each move and press in order: whether it is the view's
};

class PointerCaptureTest : public testing::TestWithParam<CaptureCase> {};

TEST_P(PointerCaptureTest, GivesTheViewItsMovesAndPressesOnly) {
  PointerCapture capture;
  std::vector<bool> views;
  for (const PointerStep& step : GetParam().steps) {
    if (step.kind == PointerStep::kMove) views.push_back(capture.MoveIsTheViews(step.over_view));
    if (step.kind == PointerStep::kPress)
      views.push_back(capture.Press(step.button, step.over_view));
    if (step.kind == PointerStep::kRelease) capture.Release(step.button);
  }
  EXPECT_EQ(views, GetParam().views);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, PointerCaptureTest,
    testing::Values(
        CaptureCase{"MovesOverTheViewCountMovesAwayDoNot",
                    {kMoveOver, kMoveAway, kMoveOver},
                    {true, false, true}},
        CaptureCase{"APressOverTheViewTakesTheMovesUntilItsRelease",
                    {PressOver(kLeft), kMoveAway, kMoveAway, ButtonUp(kLeft), kMoveAway},
                    {true, true, true, false}},
        CaptureCase{"APressBesideTheViewTakesTheMovesOverItUntilItsRelease",
                    {PressBeside(kLeft), kMoveAway, kMoveOver, ButtonUp(kLeft), kMoveOver},
                    {false, false, false, true}},
        CaptureCase{"TheRightButtonCapturesLikeTheLeft",
                    {PressOver(kRight), kMoveAway, ButtonUp(kRight), kMoveAway},
                    {true, true, false}},
        CaptureCase{"TheMiddleButtonPressedBesideTakesTheMovesOverTheView",
                    {PressBeside(kMiddle), kMoveOver, ButtonUp(kMiddle), kMoveOver},
                    {false, false, true}},
        CaptureCase{"TheFirstButtonDecidesUntilTheLastIsReleased",
                    {PressOver(kLeft), PressBeside(kRight), ButtonUp(kLeft), kMoveAway,
                     ButtonUp(kRight), kMoveAway},
                    {true, true, true, false}},
        CaptureCase{"APressOverTheViewWhileAnotherIsHeldBesideIsNotTheViews",
                    {PressBeside(kRight), PressOver(kLeft), kMoveOver, ButtonUp(kLeft),
                     ButtonUp(kRight), PressOver(kLeft)},
                    {false, false, false, true}},
        CaptureCase{"AReleaseOfAButtonNotHeldChangesNothing",
                    {PressOver(kLeft), ButtonUp(kRight), kMoveAway},
                    {true, true}}),
    [](const testing::TestParamInfo<CaptureCase>& info) { return std::string(info.param.name); });

// ---- Moves made up on leaving -----------------------------------------------------------

struct NoticeCase {
  const char* name;
  std::vector<PointerNotice> notices;  // in arrival order
  std::vector<bool> made_up;           // for each move in order: whether it is made up
};

class MadeUpMovesTest : public testing::TestWithParam<NoticeCase> {};

TEST_P(MadeUpMovesTest, AreTheMovesRightBehindALeaveNotice) {
  MadeUpMoves moves;
  std::vector<bool> made_up;
  for (const PointerNotice notice : GetParam().notices) {
    const bool is_made_up = moves.IsMadeUp(notice);
    if (notice == PointerNotice::kMove || notice == PointerNotice::kMoveWithButtonHeld) {
      made_up.push_back(is_made_up);
    } else {
      EXPECT_FALSE(is_made_up) << "only a move can be made up";
    }
  }
  EXPECT_EQ(made_up, GetParam().made_up);
}

using enum PointerNotice;
INSTANTIATE_TEST_SUITE_P(
    Sequences, MadeUpMovesTest,
    testing::Values(
        NoticeCase{
            "MovesWithoutNoticesAreReal", {kMove, kOther, kMove, kMove}, {false, false, false}},
        NoticeCase{"TheMoveRightBehindTheLeaveNoticeIsMadeUp",
                   {kMove, kLeaveNotice, kMove, kOther},
                   {false, true}},
        NoticeCase{"TheMoveBeforeTheLeaveNoticeIsReal", {kMove, kLeaveNotice, kOther}, {false}},
        NoticeCase{
            "AMoveAfterSomethingElseIsReal", {kLeaveNotice, kOther, kMove, kMove}, {false, false}},
        NoticeCase{
            "OnlyTheFirstMoveBehindTheNoticeIsMadeUp", {kLeaveNotice, kMove, kMove}, {true, false}},
        NoticeCase{"AMoveWithAButtonHeldIsRealAlsoBehindTheNotice",
                   {kLeaveNotice, kMoveWithButtonHeld, kMove},
                   {false, false}},
        NoticeCase{"EachLeaveNoticeHasItsOwn",
                   {kLeaveNotice, kMove, kOther, kMove, kLeaveNotice, kLeaveNotice, kMove},
                   {true, false, true}}),
    [](const testing::TestParamInfo<NoticeCase>& info) { return std::string(info.param.name); });

// ---- Typed text -------------------------------------------------------------------------

struct TextCase {
  const char* name;
  std::string utf8;
  std::vector<std::int16_t> codes;
};

std::vector<std::int16_t> AllKeyCodes(std::string_view utf8) {
  std::vector<std::int16_t> codes;
  TypedText text(utf8);
  while (const auto code = text.NextKeyCode()) codes.push_back(*code);
  return codes;
}

class TypedTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(TypedTextTest, GivesOneCodePerUtf16Unit) {
  EXPECT_EQ(AllKeyCodes(GetParam().utf8), GetParam().codes);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TypedTextTest,
    testing::Values(TextCase{"Empty", "", {}},
                    TextCase{"CommandCharacters", "+-/*", {43, 45, 47, 42}},
                    TextCase{"TwoByteCharacter", "\xC3\xA9", {0xE9}},          // é
                    TextCase{"ThreeByteCharacter", "\xE2\x82\xAC", {0x20AC}},  // €
                    // U+FF0B, the fullwidth plus: above U+7FFF, so negative, and never 43.
                    TextCase{
                        "UpperBmpWrapsNegative", "\xEF\xBC\x8B", {static_cast<std::int16_t>(-245)}},
                    // U+1F600 as its surrogates D83D DE00.
                    TextCase{"AstralCharacterAsSurrogates",
                             "\xF0\x9F\x98\x80",
                             {static_cast<std::int16_t>(-10179), static_cast<std::int16_t>(-8704)}},
                    // U+1002B: its low surrogate DC2B must not come out as 0x2B, the "+".
                    TextCase{"AstralNeverAliasesAscii",
                             "\xF0\x90\x80\xAB",
                             {static_cast<std::int16_t>(0xD800 - 0x10000),
                              static_cast<std::int16_t>(0xDC2B - 0x10000)}},
                    TextCase{"MixedKeepsOrder", "a\xC3\xA9+", {97, 0xE9, 43}},
                    TextCase{"StrayContinuationByte", "\x80+", {static_cast<std::int16_t>(-3), 43}},
                    TextCase{"TruncatedSequence", "\xE2\x82", {-3, -3}},
                    TextCase{"OverlongSlash", "\xC0\xAF", {-3, -3}},
                    TextCase{"EncodedSurrogate", "\xED\xA0\x80", {-3, -3, -3}},
                    TextCase{"BeyondUnicode", "\xF4\x90\x80\x80", {-3, -3, -3, -3}}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radial
