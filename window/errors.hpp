// How radial fails, on every platform: the two exceptions that unwind to main, and the texts
// a failure gives. Every line starts with "radial: "; each window layer shows the same text in
// its own way (stderr, a message box, the page).
#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

#include "player/forms.hpp"  // ProgramEnded

namespace radial {

// Start-up could not finish (no display, a frame that does not decode, the system refusing a
// window). what() is "<what failed>: <why>"; main reports it as StartupFailureLine and exits 1.
// No window has been shown. A library can fail without saying why (an empty reason): then the
// reason names `failed_call`, the call that failed, so that something always follows the
// colon.
class StartupError : public std::runtime_error {
 public:
  StartupError(std::string_view what_failed, std::string_view why,
               std::string_view failed_call = {});
};

// A run-time error that has already been reported: main only exits 1.
class RunTimeError : public std::runtime_error {
 public:
  explicit RunTimeError(std::string_view what);
};

// The exit status of a run of the player, `run` (which ends by an exception): End gives 0, as
// a return would; a RunTimeError, already reported, 1; any other failure gives 1 once
// `report` has shown its what() as a run-time error, while the window is still up (a message
// box then has its owner).
template <typename Run, typename Report>
int StatusOfRun(Run&& run, Report&& report) {
  try {
    run();
  } catch (const ProgramEnded&) {
    return 0;
  } catch (const RunTimeError&) {
    return 1;
  } catch (const std::exception& error) {
    report(error.what());
    return 1;
  }
  return 0;
}

// "radial: <what failed>: <why>"
std::string StartupFailureLine(const StartupError& error);
// "radial: run-time error: <what>"
std::string RunTimeErrorLine(std::string_view what);
// "the connection to <peer> is lost", then " (<why>)" where a reason is known: what a run-time
// error says when the window system goes away under the program.
std::string LostConnection(std::string_view peer, std::string_view why);
// The title of the message box that shows a run-time error; its text is `what` alone.
inline constexpr char kRunTimeErrorTitle[] = "radial: run-time error";
// The title of the box where a platform with no terminal in sight (Windows) shows a start-up
// failure; its text is StartupFailureLine.
inline constexpr char kStartupFailureTitle[] = "radial";

// Message boxes are modal: a test that meets one would wait for a click that never comes. Set
// to anything but empty, this variable keeps every message box away (the line on stderr
// stays).
inline constexpr char kNoMessageBoxVariable[] = "RADIAL_NO_MESSAGE_BOX";
bool MessageBoxesSuppressed(const char* no_message_box_setting);

}  // namespace radial
