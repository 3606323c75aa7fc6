// The failure texts, shared by every window layer.
#include "window/errors.hpp"

namespace radial {
namespace {

// The reason is chosen in order: why, then the failed call, then a fixed text. For example ("no
// display", "", "Open") gives "no display: Open failed without giving a reason".
std::string Joined(std::string_view what_failed, std::string_view why,
                   std::string_view failed_call) {
  std::string text(what_failed);
  text += ": ";
  if (!why.empty()) {
    text += why;
  } else if (!failed_call.empty()) {
    text += failed_call;
    text += " failed without giving a reason";
  } else {
    text += "no reason was given";
  }
  return text;
}

}  // namespace

StartupError::StartupError(std::string_view what_failed, std::string_view why,
                           std::string_view failed_call)
    : std::runtime_error(Joined(what_failed, why, failed_call)) {}

RunTimeError::RunTimeError(std::string_view what) : std::runtime_error(std::string(what)) {}

std::string StartupFailureLine(const StartupError& error) {
  return std::string("radial: ") + error.what();
}

std::string RunTimeErrorLine(std::string_view what) {
  return "radial: run-time error: " + std::string(what);
}

// An empty why adds no parentheses: peer "the display" gives "the connection to the display is
// lost".
std::string LostConnection(std::string_view peer, std::string_view why) {
  std::string what = "the connection to " + std::string(peer) + " is lost";
  if (!why.empty()) what += " (" + std::string(why) + ")";
  return what;
}

// A null pointer (the variable unset) and an empty value both leave message boxes shown.
bool MessageBoxesSuppressed(const char* no_message_box_setting) {
  return no_message_box_setting != nullptr && *no_message_box_setting != '\0';
}

}  // namespace radial
