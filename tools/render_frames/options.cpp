// Parsing the command line into Options.
#include "options.hpp"

#include <charconv>
#include <cstddef>

namespace render {

namespace {

// Accepts only when the whole text is one decimal integer: "12x" fails because parsing stops
// before the end, and so do empty text and values that overflow long long.
bool parseNumber(const std::string& text, long long& value) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  return result.ec == std::errc{} && result.ptr == end;
}

}  // namespace

std::optional<Options> parseOptions(const std::vector<std::string>& arguments, std::string& error) {
  Options options;
  // Arguments are read in pairs, flag then value, so i advances twice per pass and a flag with
  // nothing after it is an error.
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& flag = arguments[i];
    if (i + 1 >= arguments.size()) {
      error = "missing value after " + flag;
      return std::nullopt;
    }
    // The value is taken before the flag is known, so an unknown flag followed by a non-number is
    // reported as "not a whole number" rather than "unknown option".
    const std::string& value = arguments[++i];
    if (flag == "--out-dir") {
      options.outputDirectory = value;
      continue;
    }
    if (flag == "--output") {
      options.outputFile = value;
      continue;
    }
    // The two text flags are handled above, so file paths are never parsed as numbers.
    long long number = 0;
    if (!parseNumber(value, number)) {
      error = "not a whole number after " + flag + ": " + value;
      return std::nullopt;
    }
    struct Bound {
      const char* name;
      long long low;
      long long high;
    };
    // Both bounds are inclusive; on failure it sets error and the caller returns nothing.
    auto within = [&](Bound bound) {
      if (number < bound.low || number > bound.high) {
        error = std::string(bound.name) + " must be " + std::to_string(bound.low) + " to " +
                std::to_string(bound.high) + ", not " + value;
        return false;
      }
      return true;
    };
    if (flag == "--width") {
      if (!within({"--width", 2, 8192})) return std::nullopt;
      // For example, --width 513 passes the range check but is refused here.
      if (number % 2 != 0) {
        error = "--width must be even: the picture splits into two halves";
        return std::nullopt;
      }
      options.width = static_cast<int>(number);
    } else if (flag == "--height") {
      if (!within({"--height", 1, 8192})) return std::nullopt;
      options.height = static_cast<int>(number);
    } else if (flag == "--samples") {
      if (!within({"--samples", 1, 16})) return std::nullopt;
      options.samples = static_cast<int>(number);
    } else if (flag == "--threads") {
      if (!within({"--threads", 1, 64})) return std::nullopt;
      options.threads = static_cast<int>(number);
    } else if (flag == "--frame") {
      if (!within({"--frame", 0, 11})) return std::nullopt;
      // Repeated --frame values are kept as given, duplicates included.
      options.frames.push_back(static_cast<int>(number));
    } else if (flag == "--icon") {
      if (!within({"--icon", 1, 1024})) return std::nullopt;
      options.icons.push_back(static_cast<int>(number));
    } else if (flag == "--min-bytes") {
      if (!within({"--min-bytes", 1, 1LL << 30})) return std::nullopt;
      options.range.minBytes = static_cast<std::size_t>(number);
    } else if (flag == "--max-bytes") {
      if (!within({"--max-bytes", 1, 1LL << 30})) return std::nullopt;
      options.range.maxBytes = static_cast<std::size_t>(number);
    } else {
      error = "unknown option " + flag;
      return std::nullopt;
    }
  }
  // Checked only after every flag, so the two byte flags may come in either order; equal values
  // are allowed.
  if (options.range.minBytes > options.range.maxBytes) {
    error = "--min-bytes is above --max-bytes";
    return std::nullopt;
  }
  if (!options.icons.empty() && !options.frames.empty()) {
    error = "--icon and --frame do not mix: render the icon and the frames in two runs";
    return std::nullopt;
  }
  // For example, two --frame flags with --output fail, as does --output alone.
  if (!options.outputFile.empty() && options.frames.size() + options.icons.size() != 1) {
    error = "--output needs exactly one --frame or --icon";
    return std::nullopt;
  }
  return options;
}

}  // namespace render
