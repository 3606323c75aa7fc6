// Which pointer events are the view's, click pairing and the conversion of typed text into
// KeyPress codes: the platform-free rules of window/input.hpp.
#include "window/input.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace radial {
namespace {

// ---- Click pairing ----------------------------------------------------------------------

// One step of the left button: a press with the platform's click count, or a release, over
// the view or away from it.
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
        ClickCase{"ReleaseWithoutPressIsNoClick", {Release(), Release()}, {}},
        ClickCase{"OneReleaseMakesOneClick", {Press(1), Release(), Release()}, {kClick}},
        ClickCase{"SlowSecondClickIsAnotherClick",
                  {Press(1), Release(), Press(1), Release()},
                  {kClick, kClick}}),
    [](const testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

// ---- Pointer capture --------------------------------------------------------------------

// One pointer event: a move, a press or a release of the left button, over the view or not.
struct PointerStep {
  enum Kind { kMove, kPress, kRelease } kind;
  bool over_view;
};

struct CaptureCase {
  const char* name;
  std::vector<PointerStep> steps;
  std::vector<bool> moves_counted;  // for each move in order: whether it is the view's
};

class PointerCaptureTest : public testing::TestWithParam<CaptureCase> {};

TEST_P(PointerCaptureTest, GivesTheViewItsMovesOnly) {
  PointerCapture capture;
  std::vector<bool> counted;
  for (const PointerStep& step : GetParam().steps) {
    if (step.kind == PointerStep::kMove) counted.push_back(capture.MoveIsTheViews(step.over_view));
    if (step.kind == PointerStep::kPress) capture.Press(step.over_view);
    if (step.kind == PointerStep::kRelease) capture.Release();
  }
  EXPECT_EQ(counted, GetParam().moves_counted);
}

constexpr PointerStep kMoveOver{PointerStep::kMove, true};
constexpr PointerStep kMoveAway{PointerStep::kMove, false};
constexpr PointerStep kPressOver{PointerStep::kPress, true};
constexpr PointerStep kPressAway{PointerStep::kPress, false};
constexpr PointerStep kRelease{PointerStep::kRelease, true};

INSTANTIATE_TEST_SUITE_P(
    Sequences, PointerCaptureTest,
    testing::Values(CaptureCase{"MovesOverTheViewCountMovesAwayDoNot",
                                {kMoveOver, kMoveAway, kMoveOver},
                                {true, false, true}},
                    CaptureCase{"APressOverTheViewTakesTheMovesUntilItsRelease",
                                {kPressOver, kMoveAway, kMoveAway, kRelease, kMoveAway},
                                {true, true, false}},
                    CaptureCase{"APressAwayFromTheViewTakesNothing",
                                {kPressAway, kMoveAway, kMoveOver, kRelease, kMoveAway},
                                {false, true, false}}),
    [](const testing::TestParamInfo<CaptureCase>& info) { return std::string(info.param.name); });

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
