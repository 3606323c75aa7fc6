// The harness's ground: the limits every wait keeps, the error it throws when it cannot work,
// and child processes (the program, the servers, the tools) with their environments and
// output. Nothing here asserts: every call returns what it saw, or throws HarnessError when
// the harness itself cannot work. Every wait polls a condition up to a limit, by default
// kGenerousLimit; nothing sleeps for a fixed time to let the program act.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace radial::e2e {

// ---- Limits -----------------------------------------------------------------------------

// How long any wait lasts before it gives up: generous, for a loaded 2-core CI machine.
inline constexpr std::chrono::milliseconds kGenerousLimit{30000};
// How often a condition is polled.
inline constexpr std::chrono::milliseconds kPollInterval{5};
// The pause between two captures when the screen is watched for every change.
inline constexpr std::chrono::milliseconds kCaptureBreath{1};

// The harness itself cannot work: a tool is missing, the X server does not start.
class HarnessError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Polls `condition` every `interval` until it holds or `limit` has passed; says whether it
// held. The condition is checked once more at the limit.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = kGenerousLimit,
               std::chrono::milliseconds interval = kPollInterval);

// ---- Processes --------------------------------------------------------------------------

// An environment for a child: "NAME=value" entries.
class Environment {
 public:
  static Environment Inherited();  // this process's own
  Environment& Set(std::string_view name, std::string_view value);
  Environment& Unset(std::string_view name);
  std::optional<std::string> Get(std::string_view name) const;
  const std::vector<std::string>& entries() const { return entries_; }

 private:
  std::vector<std::string> entries_;
};

struct ExitStatus {
  bool exited = false;  // by exit(): `code` holds the status; otherwise killed by `signal`
  int code = -1;
  int signal = 0;
  std::string Describe() const;  // "exit status 1", "killed by signal 9 (Killed)"
  friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
};

// How a child's standard input and output are connected: /dev/null and a file that can be
// read while it runs, or pipes to this process, for a conversation in lines with a driver.
enum class ChildStreams { kFiles, kPipes };

// A child process started with posix_spawn: argv[0] is a path (or a name looked up in PATH),
// standard input is /dev/null, standard output and standard error go to files of their own
// that can be read while it runs; with ChildStreams::kPipes standard input and output are
// pipes (WriteLine, ReadLine) and only standard error goes to a file. The destructor kills it
// (SIGKILL) if it still runs, reaps it and removes the files.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv, const Environment& environment,
               ChildStreams streams = ChildStreams::kFiles);
  ~ChildProcess();
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&&) = delete;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // Whether it still runs; reaps it when it has ended.
  bool Running();
  // Waits up to `limit` for it to end: its status, or nullopt when it still runs.
  std::optional<ExitStatus> WaitForExit(std::chrono::milliseconds limit = kGenerousLimit);
  // How it ended, once reaped.
  const std::optional<ExitStatus>& exit_status() const { return status_; }
  void Signal(int signal_number);  // no-op once it has ended
  // To its whole process group (it leads one of its own): it and what it started.
  void SignalGroup(int signal_number);
  // Kills (SIGKILL) and reaps it now.
  void Kill();

  std::string StandardOutput() const;
  std::string StandardError() const;
  // Its resident memory (VmRSS of /proc/<pid>/status) in kilobytes; nullopt once it ended.
  std::optional<long> ResidentKilobytes() const;

  // With ChildStreams::kPipes: `line` and a newline to its standard input; false when it no
  // longer reads it.
  bool WriteLine(std::string_view line);
  // With ChildStreams::kPipes: the next line of its standard output, without the newline;
  // nullopt when none comes within `limit` or the output has ended.
  std::optional<std::string> ReadLine(std::chrono::milliseconds limit = kGenerousLimit);
  // With ChildStreams::kPipes: closes its standard input, which a driver takes as the sign to
  // end.
  void CloseInput();

 private:
  pid_t pid_ = -1;
  std::optional<ExitStatus> status_;
  std::string stdout_path_;
  std::string stderr_path_;
  int input_ = -1;      // kPipes: the write end of its standard input
  int output_ = -1;     // kPipes: the read end of its standard output
  std::string unread_;  // kPipes: output read but not yet handed out as a line
};

// Runs a program to its end (up to `limit`, then kills it) and gives what it printed.
struct Finished {
  std::optional<ExitStatus> status;  // nullopt: it had to be killed at the limit
  std::string standard_output;
  std::string standard_error;
};
Finished RunToEnd(const std::vector<std::string>& argv, const Environment& environment,
                  std::chrono::milliseconds limit = kGenerousLimit);
// Runs one of the harness's tools (xdotool, wmctrl) to its end: what it printed on standard
// output. Throws HarnessError naming the command line when it fails or hangs.
std::string RunTool(const std::vector<std::string>& argv, const Environment& environment);

// A new empty directory of mode 0700 under $TMPDIR (or /tmp), "radial-e2e-<purpose>-XXXXXX";
// its path. Throws HarnessError. The caller removes it.
std::string MakeTemporaryDirectory(std::string_view purpose);

// Makes this process the reaper of its orphaned descendants (prctl PR_SET_CHILD_SUBREAPER),
// so that a process the program leaves behind stays visible as a child of this one.
void AdoptOrphans();
// The processes whose parent is this one, zombies included: "pid name state" each.
std::vector<std::string> ChildrenOfThisProcess();

// The end of a log for a failure message: its last `characters`, marked where cut.
std::string Tail(const std::string& text, std::size_t characters = 2000);

}  // namespace radial::e2e
