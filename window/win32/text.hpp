// UTF-8, as the shared rules read and write their texts, to and from the UTF-16 the system's
// wide calls take; and the environment read in UTF-16, as the user wrote it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace radial {

// Neither fails: a malformed byte or a lone surrogate becomes U+FFFD.
std::wstring Widened(std::string_view utf8);
std::string Narrowed(std::wstring_view utf16);

// The environment variable `name` in UTF-8, or nothing when it is not set. Not getenv: that
// reads a copy in the ANSI code page, whose best fit turns characters it lacks into others
// ("２", the full-width two, into "2"), so a value would mean on Windows what it does not on
// Linux.
std::optional<std::string> EnvironmentVariable(const wchar_t* name);

}  // namespace radial
