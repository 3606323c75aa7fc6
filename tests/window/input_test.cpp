// The conversion of typed text into KeyPress codes (window/input.hpp). The pointer's rules are
// tested through the input pipeline that applies them (input_pipeline_test.cpp).
#include "window/input.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace radial {
namespace {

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
