// radial_x_session: the end-to-end harness as a command, for the scripts that need a private
// X server (scripts/preview.sh, scripts/bench.sh), so that starting Xvfb, starting the
// program, finding its window by its caption and capturing it exist once, here in C++.
//
//   radial_x_session run [--screen WxH] -- COMMAND [ARGUMENT...]
//       Runs COMMAND on a private Xvfb, with the environment the end-to-end tests give the
//       program, and exits with its status; what it printed follows when it has ended.
//   radial_x_session record PROGRAM FOLDER SECONDS
//       Starts PROGRAM on a private Xvfb, waits for its window, and for SECONDS captures the
//       client area as fast as it can, writing each capture that differs from the one before
//       as FOLDER/shot0001.ppm, shot0002.ppm, ...; then ends the program with Escape and fails
//       unless it exits with status 0.
//
// Fails with "radial_x_session: what failed: why" and status 1 (2 for a wrong command line).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/harness/x_server.hpp"
#include "window/geometry.hpp"

namespace radial::e2e {
namespace {

// A benchmark run under `run` may take minutes; it is the caller's to bound.
constexpr std::chrono::milliseconds kRunLimit{std::chrono::hours(2)};

constexpr const char* kUsage =
    "usage: radial_x_session run [--screen WxH] -- COMMAND [ARGUMENT...]\n"
    "       radial_x_session record PROGRAM FOLDER SECONDS\n";

struct UsageError {};

int Run(const std::vector<std::string>& arguments) {
  ScreenSize size;
  std::size_t next = 0;
  if (next < arguments.size() && arguments[next] == "--screen") {
    if (next + 1 >= arguments.size() ||
        std::sscanf(arguments[next + 1].c_str(), "%dx%d", &size.width, &size.height) != 2) {
      throw UsageError{};
    }
    next += 2;
  }
  if (next >= arguments.size() || arguments[next] != "--") throw UsageError{};
  const std::vector<std::string> command(arguments.begin() + static_cast<long>(next) + 1,
                                         arguments.end());
  if (command.empty()) throw UsageError{};

  XvfbServer server(size);
  ChildProcess child(command, server.ClientEnvironment());
  const std::optional<ExitStatus> status = child.WaitForExit(kRunLimit);
  std::cout << child.StandardOutput() << std::flush;
  std::cerr << child.StandardError() << std::flush;
  if (!status) throw HarnessError(command[0] + " did not end");
  if (!status->exited) throw HarnessError(command[0] + " ended: " + status->Describe());
  return status->code;
}

void WritePpm(const Capture& capture, const std::string& path) {
  std::ofstream file(path, std::ios::binary);
  file << "P6\n" << capture.width << " " << capture.height << "\n255\n";
  file.write(reinterpret_cast<const char*>(capture.pixels.data()),
             static_cast<std::streamsize>(capture.pixels.size() * sizeof(Rgb)));
  if (!file) throw HarnessError("cannot write " + path);
}

int Record(const std::vector<std::string>& arguments) {
  if (arguments.size() != 3) throw UsageError{};
  const std::string& program = arguments[0];
  const std::string& folder = arguments[1];
  const double seconds = std::atof(arguments[2].c_str());
  if (!(seconds > 0)) throw UsageError{};

  XvfbServer server;
  XConnection x(server.display_name());
  Xdotool input(server);
  input.Run({"mousemove", "--sync", "0", "0"});  // away from where the window will show
  ChildProcess child({program}, server.ClientEnvironment());
  const std::optional<WindowOnScreen> area = WaitForWindow(x, kCaption);
  if (!area) throw HarnessError("no window of " + program + ": " + child.StandardError());

  static_assert(sizeof(Rgb) == 3, "Rgb is three packed bytes, as a PPM pixel");
  const auto end = std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                       std::chrono::duration<double>(seconds));
  std::optional<Capture> last;
  int count = 0;
  while (std::chrono::steady_clock::now() < end) {
    std::optional<Capture> shot = CaptureWindow(x, area->window, kClientWidth, kClientHeight);
    if (!shot) throw HarnessError("cannot capture the window of " + program);
    if (last && shot->pixels == last->pixels) continue;
    char name[32];
    std::snprintf(name, sizeof name, "/shot%04d.ppm", ++count);
    WritePpm(*shot, folder + name);
    last = std::move(shot);
  }
  input.Key("Escape");
  const std::optional<ExitStatus> status = child.WaitForExit();
  if (!status) throw HarnessError(program + " did not end on Escape");
  if (!(status->exited && status->code == 0)) {
    throw HarnessError(program + " ended with " + status->Describe() + ": " +
                       child.StandardError());
  }
  std::cout << count << "\n";
  return 0;
}

}  // namespace
}  // namespace radial::e2e

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  try {
    if (!arguments.empty() && arguments[0] == "run") {
      return radial::e2e::Run({arguments.begin() + 1, arguments.end()});
    }
    if (!arguments.empty() && arguments[0] == "record") {
      return radial::e2e::Record({arguments.begin() + 1, arguments.end()});
    }
    throw radial::e2e::UsageError{};
  } catch (const radial::e2e::UsageError&) {
    std::cerr << radial::e2e::kUsage;
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "radial_x_session: " << error.what() << "\n";
    return 1;
  }
}
