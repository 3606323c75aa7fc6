// The start-up marks: one flag read from the environment once, one line per mark.
#include "window/startup_trace.hpp"

#include <time.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace radial {
namespace {

constexpr std::array<const char*, static_cast<int>(StartupMark::kCount)> kMarkNames{
    "main",         "decoding-started",   "frames-decoded", "video-started",
    "window-built", "frames-handed-over", "window-shown",   "first-paint"};

bool TraceWanted() {
  // Initialised once, thread-safely, by whichever thread marks first.
  static const bool wanted = std::getenv("RADIAL_STARTUP_TRACE") != nullptr;
  return wanted;
}

}  // namespace

void MarkStartup(StartupMark mark) {
  if (!TraceWanted()) return;
  static std::array<std::atomic<bool>, kMarkNames.size()> written{};
  const auto index = static_cast<std::size_t>(mark);
  if (written[index].exchange(true)) return;  // later repaints are not the first
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::fprintf(stderr, "radial-startup %s %lld\n", kMarkNames[index],
               static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec);
}

}  // namespace radial
