// UTF-8, as the shared rules write their texts, to the UTF-16 the system's wide calls take.
#pragma once

#include <string>
#include <string_view>

namespace radial {

// Never fails: a malformed byte becomes U+FFFD.
std::wstring Widened(std::string_view utf8);

}  // namespace radial
