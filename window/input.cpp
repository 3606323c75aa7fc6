// Click and tap pairing and the UTF-8 to character-code conversion of typed text.
#include "window/input.hpp"

#include <cmath>

namespace radial {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// The code point that starts at `text[at]`, and how many bytes it takes. Rejects what UTF-8
// forbids (stray continuation bytes, overlong forms, surrogates, beyond U+10FFFF) byte by
// byte, so one bad byte costs one replacement character and no good character after it.
struct Decoded {
  char32_t code_point;
  std::size_t length;
};

Decoded DecodeOne(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1};

  // The lead byte gives the length, its payload bits and the smallest code point that needs
  // that length.
  struct Form {
    unsigned char lead_mask;
    unsigned char lead_bits;
    std::size_t length;
    char32_t smallest;
  };
  constexpr Form kForms[] = {
      {0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800}, {0xF8, 0xF0, 4, 0x10000}};
  const Form* form = nullptr;
  for (const Form& candidate : kForms) {
    if ((lead & candidate.lead_mask) == candidate.lead_bits) form = &candidate;
  }
  if (form == nullptr) return {kReplacementCharacter, 1};
  const std::size_t length = form->length;
  char32_t code_point = lead & static_cast<unsigned char>(~form->lead_mask);
  if (at + length > text.size()) return {kReplacementCharacter, 1};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {kReplacementCharacter, 1};
    code_point = (code_point << 6) | (byte(i) & 0x3F);
  }
  const bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
  if (code_point < form->smallest || surrogate || code_point > 0x10FFFF) {
    return {kReplacementCharacter, 1};
  }
  return {code_point, length};
}

std::int16_t AsKeyCode(char32_t utf16_unit) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(utf16_unit));
}

}  // namespace

ClickAction ClickPairing::Press(int clicks, bool views) {
  click_pending_ = false;
  if (!views) {
    quick_presses_ = 0;
    return ClickAction::kNone;
  }
  quick_presses_ = clicks >= 2 && quick_presses_ > 0 ? quick_presses_ + 1 : 1;
  if (quick_presses_ % 2 == 0) return ClickAction::kDblClick;
  click_pending_ = true;
  return ClickAction::kNone;
}

ClickAction ClickPairing::Release(bool over_view) {
  const bool was_pending = click_pending_;
  click_pending_ = false;
  return was_pending && over_view ? ClickAction::kClick : ClickAction::kNone;
}

ClickAction TapPairing::Tap(int x, int y, int scale, std::chrono::milliseconds time, bool views) {
  if (!views) {
    Forget();
    return ClickAction::kNone;
  }
  if (first_) {
    // Compared in view pixels, so the distance is the same at every scale, also when the view
    // was fitted anew between the taps (the page turned on its side).
    const auto view_distance = [](int from, int from_scale, int to, int to_scale) {
      return std::abs(static_cast<double>(to) / to_scale - static_cast<double>(from) / from_scale);
    };
    const auto since = time - first_->time;
    const bool quick = since >= std::chrono::milliseconds(0) && since <= kDoubleTapTime;
    const bool close = view_distance(first_->x, first_->scale, x, scale) <= kDoubleTapDistance &&
                       view_distance(first_->y, first_->scale, y, scale) <= kDoubleTapDistance;
    if (quick && close) {
      first_.reset();
      return ClickAction::kDblClick;
    }
  }
  first_ = Down{x, y, scale, time};
  return ClickAction::kClick;
}

std::optional<std::int16_t> TypedText::NextKeyCode() {
  if (low_surrogate_) {
    const std::int16_t code = *low_surrogate_;
    low_surrogate_.reset();
    return code;
  }
  if (at_ >= utf8_.size()) return std::nullopt;
  const Decoded decoded = DecodeOne(utf8_, at_);
  at_ += decoded.length;
  if (decoded.code_point <= 0xFFFF) return AsKeyCode(decoded.code_point);
  const char32_t offset = decoded.code_point - 0x10000;
  low_surrogate_ = AsKeyCode(0xDC00 + (offset & 0x3FF));
  return AsKeyCode(0xD800 + (offset >> 10));
}

}  // namespace radial
