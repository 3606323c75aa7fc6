// The handler of SIGINT and SIGTERM, in its two phases: the start's end, written and exited in
// the handler, then the pump's request to quit, a flag the pump turns into SDL_QUIT.
#include "window/sdl/quit_signals.hpp"

#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cassert>

namespace radial {
namespace {

constexpr std::string_view kInterruptedLine =
    "radial: the start was interrupted: SIGINT (Ctrl+C)\n";
constexpr std::array kQuitSignals{SIGINT, SIGTERM};

// Only lock-free atomics may be touched in a signal handler.
static_assert(std::atomic<bool>::is_always_lock_free);
std::atomic<bool> installed{false};
std::atomic<bool> pump_runs{false};
std::atomic<bool> quit_requested{false};

extern "C" void OnQuitSignal(int signal_number) {
  if (pump_runs.load()) {
    quit_requested.store(true);
    return;
  }
  const StartEnd end = StartEndOf(signal_number);
  if (!end.line.empty()) {
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, end.line.data(), end.line.size());
  }
  _exit(end.status);
}

void SetAction(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // The pump's phase only sets a flag: what the signal interrupted goes on.
  action.sa_flags = SA_RESTART;
  for (const int signal_number : kQuitSignals) sigaction(signal_number, &action, nullptr);
}

}  // namespace

StartEnd StartEndOf(int signal_number) {
  if (signal_number == SIGINT) return {1, kInterruptedLine};
  return {0, {}};
}

QuitSignals::QuitSignals() {
  assert(!installed.load() && "one owner of the quit signals at a time");
  installed.store(true);
  pump_runs.store(false);
  quit_requested.store(false);
  // SDL installs its own only where it finds the default action; said outright all the same.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SetAction(OnQuitSignal);
}

QuitSignals::~QuitSignals() {
  SetAction(SIG_DFL);
  SDL_ResetHint(SDL_HINT_NO_SIGNAL_HANDLERS);
  installed.store(false);
}

void QueueSignalledQuit() {
  // First the phase, then the flag: a signal in between is a request, and is seen below.
  pump_runs.store(true);
  if (!quit_requested.exchange(false)) return;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  if (SDL_PushEvent(&quit) < 0) quit_requested.store(true);  // a full queue: the next call
}

}  // namespace radial
