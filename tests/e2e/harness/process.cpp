// Child processes for the harness: environments, posix_spawn with captured output (or pipes
// for a conversation in lines), waiting with a limit, resident memory, and adopting what a
// child leaves behind.
#include "tests/e2e/harness/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

// The process's own environment, which Environment::Inherited copies entry by entry.
extern char** environ;

namespace radial::e2e {
namespace {

// A file that cannot be opened gives an empty string rather than an error.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// A new empty file for a child's output; its path.
std::string MakeOutputFile(const char* stream_name) {
  // TMPDIR counts only when set and non-empty; otherwise the file goes in /tmp.
  const char* temporary = std::getenv("TMPDIR");
  std::string pattern = std::string(temporary != nullptr && *temporary ? temporary : "/tmp") +
                        "/radial-e2e-" + stream_name + "-XXXXXX";
  // mkstemp fills in the XXXXXX in place and creates the file, so the returned pattern is the
  // file's path.
  const int descriptor = mkstemp(pattern.data());
  if (descriptor < 0) {
    throw HarnessError("cannot make a file for a child's " + std::string(stream_name) + ": " +
                       std::strerror(errno));
  }
  // Only the path is kept: the child opens the file again by path at spawn, with O_TRUNC.
  close(descriptor);
  return pattern;
}

// Only an exit or a signal fills fields; any other wait status leaves the ExitStatus as
// constructed.
ExitStatus FromWaitStatus(int wait_status) {
  ExitStatus status;
  if (WIFEXITED(wait_status)) {
    status.exited = true;
    status.code = WEXITSTATUS(wait_status);
  } else if (WIFSIGNALED(wait_status)) {
    status.signal = WTERMSIG(wait_status);
  }
  return status;
}

}  // namespace

// After the deadline the condition is checked once more, so one that turns true during the last
// sleep still counts; a zero limit checks it twice.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit,
               std::chrono::milliseconds interval) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return condition();
    std::this_thread::sleep_for(interval);
  }
}

// ---- Environment --------------------------------------------------------------------------

Environment Environment::Inherited() {
  Environment environment;
  for (char** entry = environ; *entry != nullptr; ++entry)
    environment.entries_.emplace_back(*entry);
  return environment;
}

Environment& Environment::Set(std::string_view name, std::string_view value) {
  // Removing the name first keeps it at most once, with the new value appended at the end.
  Unset(name);
  entries_.push_back(std::string(name) + "=" + std::string(value));
  return *this;
}

Environment& Environment::Unset(std::string_view name) {
  const std::string prefix = std::string(name) + "=";
  // The prefix holds the '=', so unsetting "PATH" leaves an entry such as "PATHEXT=..." alone.
  std::erase_if(entries_, [&](const std::string& entry) { return entry.starts_with(prefix); });
  return *this;
}

// The first entry with the name wins; Set keeps each name to one entry.
std::optional<std::string> Environment::Get(std::string_view name) const {
  const std::string prefix = std::string(name) + "=";
  for (const std::string& entry : entries_) {
    if (entry.starts_with(prefix)) return entry.substr(prefix.size());
  }
  return std::nullopt;
}

std::string ExitStatus::Describe() const {
  if (exited) return "exit status " + std::to_string(code);
  if (signal != 0) {
    return "killed by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
  }
  return "no status";
}

// ---- ChildProcess -----------------------------------------------------------------------

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Environment& environment,
                           ChildStreams streams)
    : stdout_path_(streams == ChildStreams::kFiles ? MakeOutputFile("stdout") : std::string()),
      stderr_path_(MakeOutputFile("stderr")) {
  if (argv.empty()) throw HarnessError("a child process needs a program");
  // Copies the arguments and entries because posix_spawnp takes non-const char pointers; the
  // copies outlive the call.
  std::vector<std::string> arguments = argv;
  std::vector<char*> argument_pointers;
  for (std::string& argument : arguments) argument_pointers.push_back(argument.data());
  argument_pointers.push_back(nullptr);
  std::vector<std::string> entries = environment.entries();
  std::vector<char*> entry_pointers;
  for (std::string& entry : entries) entry_pointers.push_back(entry.data());
  entry_pointers.push_back(nullptr);

  // Both ends close on exec: the child gets its own ends as its standard streams only.
  int input_pipe[2] = {-1, -1};
  int output_pipe[2] = {-1, -1};
  if (streams == ChildStreams::kPipes) {
    if (pipe2(input_pipe, O_CLOEXEC) != 0 || pipe2(output_pipe, O_CLOEXEC) != 0) {
      const int error = errno;
      // Ends still at -1 were never made, so only the ones that exist are closed.
      for (const int end : {input_pipe[0], input_pipe[1], output_pipe[0], output_pipe[1]}) {
        if (end >= 0) close(end);
      }
      // In pipe mode stdout_path_ is empty, so only the standard error file exists to remove.
      std::filesystem::remove(stderr_path_);
      throw HarnessError(std::string("cannot make a pipe to a child: ") + std::strerror(error));
    }
    // A child that stops reading must not end this process by SIGPIPE: WriteLine says so.
    signal(SIGPIPE, SIG_IGN);
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (streams == ChildStreams::kPipes) {
    posix_spawn_file_actions_adddup2(&actions, input_pipe[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output_pipe[1], STDOUT_FILENO);
  } else {
    // Without pipes the child reads /dev/null, so any read of its input sees the end at once.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // O_TRUNC without O_CREAT suffices here: MakeOutputFile has already created both files.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdout_path_.c_str(),
                                     O_WRONLY | O_TRUNC, 0);
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderr_path_.c_str(),
                                   O_WRONLY | O_TRUNC, 0);
  // Its own process group, so a signal typed at the test's terminal does not reach it twice.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Group 0 makes the child's own pid its group id, which SignalGroup uses by signalling -pid_.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  // posix_spawnp returns an error number instead of setting errno, hence strerror(failed) below.
  const int failed = posix_spawnp(&pid_, arguments[0].c_str(), &actions, &attributes,
                                  argument_pointers.data(), entry_pointers.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes the child's ends, so each side sees end of file once the other closes its
  // own.
  if (streams == ChildStreams::kPipes) {
    close(input_pipe[0]);
    close(output_pipe[1]);
    input_ = input_pipe[1];
    output_ = output_pipe[0];
  }
  if (failed != 0) {
    // On failure no child exists, so the pipe ends and both output files are released before the
    // throw.
    if (input_ >= 0) close(std::exchange(input_, -1));
    if (output_ >= 0) close(std::exchange(output_, -1));
    if (!stdout_path_.empty()) std::filesystem::remove(stdout_path_);
    std::filesystem::remove(stderr_path_);
    throw HarnessError("cannot start " + arguments[0] + ": " + std::strerror(failed));
  }
}

// The moved-from object gets pid -1, closed descriptors and cleared paths, so its destructor
// neither kills the child nor removes the files.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      status_(std::move(other.status_)),
      stdout_path_(std::move(other.stdout_path_)),
      stderr_path_(std::move(other.stderr_path_)),
      input_(std::exchange(other.input_, -1)),
      output_(std::exchange(other.output_, -1)),
      unread_(std::move(other.unread_)) {
  other.stdout_path_.clear();
  other.stderr_path_.clear();
}

// Kills a child still running and waits for it, then removes the output files, ignoring errors.
ChildProcess::~ChildProcess() {
  // Its input closed first: a driver that ends when its input does gets the chance to.
  if (input_ >= 0) close(input_);
  if (output_ >= 0) close(output_);
  if (pid_ > 0) Kill();
  std::error_code ignored;
  if (!stdout_path_.empty()) std::filesystem::remove(stdout_path_, ignored);
  if (!stderr_path_.empty()) std::filesystem::remove(stderr_path_, ignored);
}

bool ChildProcess::Running() {
  // Once a status is stored the pid has been reaped and is not waited on again.
  if (pid_ <= 0 || status_) return false;
  int wait_status = 0;
  const pid_t reaped = waitpid(pid_, &wait_status, WNOHANG);
  if (reaped == pid_) {
    status_ = FromWaitStatus(wait_status);
    return false;
  }
  // waitpid returning -1 counts as not running, with no status stored.
  return reaped == 0;
}

std::optional<ExitStatus> ChildProcess::WaitForExit(std::chrono::milliseconds limit) {
  // Polls every 2 ms; a child still running at the limit leaves status_ empty, so the result is
  // nullopt.
  WaitUntil([this] { return !Running(); }, limit, std::chrono::milliseconds(2));
  return status_;
}

// Goes through Running, so a child already reaped is never signalled.
void ChildProcess::Signal(int signal_number) {
  if (Running()) kill(pid_, signal_number);
}

void ChildProcess::SignalGroup(int signal_number) {
  // A negative pid sends the signal to the process group made at spawn, reaching any process the
  // child started in it.
  if (pid_ > 0) kill(-pid_, signal_number);
}

void ChildProcess::Kill() {
  // The blocking waitpid reaps the child, so afterwards status_ holds the signal and Running is
  // false.
  if (Running()) {
    kill(pid_, SIGKILL);
    int wait_status = 0;
    if (waitpid(pid_, &wait_status, 0) == pid_) status_ = FromWaitStatus(wait_status);
  }
}

std::string ChildProcess::StandardOutput() const {
  return stdout_path_.empty() ? std::string() : ReadWholeFile(stdout_path_);
}
std::string ChildProcess::StandardError() const { return ReadWholeFile(stderr_path_); }

std::optional<long> ChildProcess::ResidentKilobytes() const {
  if (pid_ <= 0 || status_) return std::nullopt;
  std::ifstream status_file("/proc/" + std::to_string(pid_) + "/status");
  for (std::string line; std::getline(status_file, line);) {
    // The line reads "VmRSS:   1234 kB"; stol skips the spaces and stops at " kB", giving
    // kilobytes.
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  }
  return std::nullopt;  // a zombie has no VmRSS
}

bool ChildProcess::WriteLine(std::string_view line) {
  // Only a child spawned with pipes has input_ set; after CloseInput it is -1 again.
  if (input_ < 0) throw HarnessError("the child's standard input is no pipe, or closed");
  std::string text(line);
  text += '\n';
  for (std::size_t written = 0; written < text.size();) {
    // Loops over partial writes and retries on EINTR; any other failure, such as EPIPE from a
    // child that closed its input, returns false, since SIGPIPE is ignored.
    const ssize_t count = write(input_, text.data() + written, text.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    written += static_cast<std::size_t>(count);
  }
  return true;
}

void ChildProcess::CloseInput() {
  if (input_ >= 0) close(std::exchange(input_, -1));
}

// Bytes read past a newline stay in unread_ for the next call; a last line without a newline is
// never returned.
std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds limit) {
  if (output_ < 0) throw HarnessError("the child's standard output is no pipe");
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (const std::size_t end = unread_.find('\n'); end != std::string::npos) {
      std::string line = unread_.substr(0, end);
      unread_.erase(0, end + 1);
      return line;
    }
    // The time left is recomputed each round, so the whole call, over several polls and reads,
    // stays within limit.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd ready{output_, POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(left.count()));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return std::nullopt;
    char buffer[65536];
    const ssize_t count = read(output_, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return std::nullopt;  // its output has ended
    unread_.append(buffer, static_cast<std::size_t>(count));
  }
}

// A child still running at the limit is killed, then both outputs are read, so a hung run still
// gives what it wrote.
Finished RunToEnd(const std::vector<std::string>& argv, const Environment& environment,
                  std::chrono::milliseconds limit) {
  ChildProcess child(argv, environment);
  Finished finished;
  finished.status = child.WaitForExit(limit);
  if (!finished.status) child.Kill();
  finished.standard_output = child.StandardOutput();
  finished.standard_error = child.StandardError();
  return finished;
}

std::string RunTool(const std::vector<std::string>& argv, const Environment& environment) {
  const Finished finished = RunToEnd(argv, environment);
  // A hang, a signal or a nonzero code all throw, with the command line and its standard error in
  // the message.
  if (!finished.status || !finished.status->exited || finished.status->code != 0) {
    std::string command;
    for (const std::string& argument : argv) command += argument + " ";
    throw HarnessError(command + "failed (" +
                       (finished.status ? finished.status->Describe() : "it hung") +
                       "): " + finished.standard_error);
  }
  return finished.standard_output;
}

std::string MakeTemporaryDirectory(std::string_view purpose) {
  const char* temporary = std::getenv("TMPDIR");
  std::string pattern = std::string(temporary != nullptr && *temporary ? temporary : "/tmp") +
                        "/radial-e2e-" + std::string(purpose) + "-XXXXXX";
  // mkdtemp makes it with mode 0700, as libwayland wants of XDG_RUNTIME_DIR.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw HarnessError("cannot make a directory for " + std::string(purpose) + ": " +
                       std::strerror(errno));
  }
  return pattern;
}

// ---- Orphans ----------------------------------------------------------------------------

void AdoptOrphans() {
  // As a subreaper, this process becomes the parent of descendants orphaned by their own parent,
  // so ChildrenOfThisProcess lists them.
  if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
    throw HarnessError(std::string("cannot become a subreaper: ") + std::strerror(errno));
  }
}

std::vector<std::string> ChildrenOfThisProcess() {
  const pid_t self = getpid();
  std::vector<std::string> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    // Only numeric names under /proc are processes.
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    // /proc/<pid>/stat: pid (comm) state ppid ...; comm may hold blanks and parentheses.
    const std::string stat = ReadWholeFile(entry.path() / "stat");
    // The last ')' ends comm, so a command name holding ')' still parses; state and ppid follow
    // it.
    const std::size_t comm_end = stat.rfind(')');
    if (comm_end == std::string::npos) continue;
    std::istringstream rest(stat.substr(comm_end + 1));
    std::string state;
    pid_t parent = 0;
    rest >> state >> parent;
    if (parent != self) continue;
    const std::size_t comm_start = stat.find('(');
    // Each entry reads "pid comm state", for example "4321 xdotool Z".
    children.push_back(name + " " + stat.substr(comm_start + 1, comm_end - comm_start - 1) + " " +
                       state);
  }
  return children;
}

std::string Tail(const std::string& text, std::size_t characters) {
  // Keeps the last `characters` characters, marked with "..." when the text was cut.
  return text.size() <= characters ? text : "..." + text.substr(text.size() - characters);
}

}  // namespace radial::e2e
