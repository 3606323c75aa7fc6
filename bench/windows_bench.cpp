// radial.exe under Wine, watched from outside on the harness's desktop (WineDesktop): the
// share of a core the program uses in the states a user leaves it in (the start pace, stopped
// by "*", the pointer resting at the middle of the view, near its bottom-right corner and on
// its top-left edge, minimised at the pace of the pointer in the middle), and that of Wine's
// own processes beside it (wineserver, the desktop, the services: every process of the
// prefix); the executable's size. Given a second Windows build (RADIAL_WINDOWS_BEFORE, a
// folder holding its radial.exe), each state runs for both, alternating. (The start run's
// period is bench/win32/pace_bench's: timed from captures it would include the captures' own
// load on the X server.) Each state is measured on a fresh program, the rounds take them in
// turn, medians are printed.
// A benchmark, not a test: scripts/windows.sh --bench runs it.
//
//   windows_bench [seconds per span] [rounds]
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/statistics.hpp"
#include "tests/e2e/harness/frames.hpp"
#include "tests/e2e/harness/wine.hpp"
#include "tests/e2e/harness/x_server.hpp"
#include "window/geometry.hpp"

namespace radial::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kSettle = std::chrono::milliseconds(1000);

std::string ReadWhole(const std::string& path) {
  std::ifstream file(path);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// User plus system time of a process (all its threads), in seconds; 0 once it is gone.
double ProcessorSeconds(pid_t pid) {
  const std::string stat = ReadWhole("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) return 0;
  std::istringstream fields(stat.substr(name_end + 2));
  std::string field;
  double ticks = 0;
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number >= 14) ticks += std::stod(field);
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Every process whose environment names the prefix, but `except`.
std::vector<pid_t> WineProcesses(const std::string& prefix, pid_t except) {
  std::vector<pid_t> pids;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return pids;
  const std::string wanted = "WINEPREFIX=" + prefix;
  while (const dirent* entry = readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (pid <= 0 || pid == except) continue;
    const std::string environment = ReadWhole("/proc/" + std::to_string(pid) + "/environ");
    std::size_t at = 0;
    while (at < environment.size()) {
      const std::size_t end = environment.find('\0', at);
      if (environment.compare(at, end - at, wanted) == 0) {
        pids.push_back(pid);
        break;
      }
      if (end == std::string::npos) break;
      at = end + 1;
    }
  }
  closedir(proc);
  return pids;
}

double Seconds(Clock::duration span) { return std::chrono::duration<double>(span).count(); }

struct Shares {
  double program = 0;  // percent of one core
  double wine = 0;
};

Shares MeasureSpan(e2e::WineDesktop& desktop, pid_t program, std::chrono::seconds span) {
  const std::vector<pid_t> wine = WineProcesses(desktop.prefix(), program);
  double wine_before = 0;
  for (const pid_t pid : wine) wine_before += ProcessorSeconds(pid);
  const double program_before = ProcessorSeconds(program);
  const auto start = Clock::now();
  std::this_thread::sleep_for(span);
  const double elapsed = Seconds(Clock::now() - start);
  double wine_after = 0;
  for (const pid_t pid : wine) wine_after += ProcessorSeconds(pid);
  return {100.0 * (ProcessorSeconds(program) - program_before) / elapsed,
          100.0 * (wine_after - wine_before) / elapsed};
}

}  // namespace
}  // namespace radial::bench

int main(int argc, char** argv) {
  using namespace radial;
  const std::chrono::seconds span(argc > 1 ? std::atoi(argv[1]) : 10);
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  // The Windows build: RADIAL_WINDOWS_BUILD, or the one beside the Linux build.
  const char* given = std::getenv("RADIAL_WINDOWS_BUILD");
  const std::string build =
      given != nullptr && *given != '\0' ? given : RADIAL_DEFAULT_WINDOWS_BUILD;
  const std::string exe = build + "/radial.exe";
  std::vector<std::pair<std::string, std::string>> builds = {{"radial.exe", exe}};
  if (const char* before = std::getenv("RADIAL_WINDOWS_BEFORE"); before != nullptr && *before) {
    builds.emplace_back("before", std::string(before) + "/radial.exe");
  }
  // What brings the program into each state once its first frame shows.
  const int centre_x = kClientWidth / 2;
  const int centre_y = kClientHeight / 2;
  const std::vector<
      std::pair<std::string, std::function<void(e2e::WindowsProgram&, e2e::WineDesktop&)>>>
      states = {
          {"start run", nullptr},
          {"stopped",
           [](e2e::WindowsProgram& program, e2e::WineDesktop&) { program.Key("asterisk"); }},
          {"pointer at the middle", [=](e2e::WindowsProgram& program,
                                        e2e::WineDesktop&) { program.MoveTo(centre_x, centre_y); }},
          {"pointer at the bottom-right",
           [](e2e::WindowsProgram& program, e2e::WineDesktop&) {
             program.MoveTo(kClientWidth - 3, kClientHeight - 3);
           }},
          {"pointer on the top-left edge",
           [](e2e::WindowsProgram& program, e2e::WineDesktop&) { program.MoveTo(1, 1); }},
          {"minimised, pointer pace",
           [=](e2e::WindowsProgram& program, e2e::WineDesktop& on) {
             program.MoveTo(centre_x, centre_y);
             e2e::Xdotool(on.server())
                 .Run({"windowminimize", "--sync", std::to_string(program.area().window)});
           }},
      };
  try {
    e2e::WineDesktop desktop(build);
    const e2e::FrameSet frames(RADIAL_FRAMES_DIR);
    std::map<std::string, std::vector<double>> program_shares;
    std::map<std::string, std::vector<double>> wine_shares;
    for (int round = 0; round < rounds; ++round) {
      for (const auto& [state, prepare] : states) {
        for (const auto& [name, path] : builds) {
          e2e::WindowsProgram program(desktop);
          if (!program.Start(path)) throw e2e::HarnessError(name + " showed no window");
          e2e::Screen screen(desktop.x(), frames, program.area());
          if (!screen.WaitForAnyFrame()) throw e2e::HarnessError("no frame shows");
          if (prepare) prepare(program, desktop);
          std::this_thread::sleep_for(bench::kSettle);
          const bench::Shares shares = bench::MeasureSpan(desktop, program.process().pid(), span);
          program_shares[name + "|" + state].push_back(shares.program);
          wine_shares[name + "|" + state].push_back(shares.wine);
          std::fprintf(stderr, "windows_bench: round %d: %s, %s: %.2f %% (Wine %.2f %%)\n",
                       round + 1, name.c_str(), state.c_str(), shares.program, shares.wine);
          program.Key("Escape");
          if (!program.WaitForExit()) program.process().Kill();
        }
      }
    }
    struct stat file {};
    stat(exe.c_str(), &file);
    std::printf("radial.exe under Wine, %lld s spans, %d rounds, medians\n",
                static_cast<long long>(span.count()), rounds);
    for (const auto& [state, prepare] : states) {
      for (const auto& [name, path] : builds) {
        std::printf("  share of a core, %-28s %-10s %6.2f %%, Wine's processes %.2f %%\n",
                    (state + ":").c_str(), name.c_str(),
                    bench::Median(program_shares[name + "|" + state]),
                    bench::Median(wine_shares[name + "|" + state]));
      }
    }
    std::printf("  radial.exe: %lld bytes\n", static_cast<long long>(file.st_size));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "windows_bench: %s\n", error.what());
    return 1;
  }
  return 0;
}
