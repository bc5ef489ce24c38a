/*
 * Starts a program as a child with posix_spawn, collects what it prints and turns its end into one
 * int. RunTool splits a command tail and hands the pieces to RunToolArgs, which opens two pipes,
 * spawns, drains both to their end and only then reaps the child. A negative result is an errno;
 * otherwise the low byte holds an exit code or signal number and the byte above it the kind of
 * end. DescribeToolResult turns that int and the captured text into a message.
 */
#include "qwk/run_tool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace {
std::string FirstLineOf(const std::string& text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos) return line.substr(first);
    start = end + 1;
  }
  return {};
}

// Both ends are close-on-exec, so the child keeps only the copies that dup2 makes as its 1 and 2.
// Close resets the slot to -1, so the destructor cannot close a number that has since been reused.
struct TPipe {
  int Fd[2] = {-1, -1};
  bool Open() { return pipe2(Fd, O_CLOEXEC) == 0; }
  void Close(int i) {
    if (Fd[i] >= 0) close(Fd[i]);
    Fd[i] = -1;
  }
  ~TPipe() {
    Close(0);
    Close(1);
  }
};

// Reads both pipes until both are at end, so a chatty child never blocks on a full pipe.
void Drain(TPipe& out, TPipe& err, TToolOutput& output) {
  std::string* sinks[2] = {&output.Stdout, &output.Stderr};
  pollfd fds[2] = {{out.Fd[0], POLLIN, 0}, {err.Fd[0], POLLIN, 0}};
  int open = 2;
  char buf[4096];
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      // End of file and a read error both retire the pipe: poll skips a negative fd, and the loop
      // ends when neither is left.
      if (n <= 0) {
        fds[i].fd = -1;
        --open;
        continue;
      }
      std::string& sink = *sinks[i];
      // Past MaxKept the bytes are still read but dropped, so the child can go on writing: with
      // 65000 kept and 4096 read, room is 536 and the other 3560 are lost.
      size_t room = TToolOutput::MaxKept - std::min(sink.size(), TToolOutput::MaxKept);
      sink.append(buf, std::min(room, static_cast<size_t>(n)));
    }
  }
}
}  // namespace

std::string TToolOutput::FirstLine() const {
  std::string line = FirstLineOf(Stderr);
  return line.empty() ? FirstLineOf(Stdout) : line;
}

std::vector<std::string> SplitTail(std::string_view Tail) {
  std::vector<std::string> args;
  size_t i = 0;
  while (i < Tail.size()) {
    while (i < Tail.size() && (Tail[i] == ' ' || Tail[i] == '\t')) ++i;
    size_t start = i;
    while (i < Tail.size() && Tail[i] != ' ' && Tail[i] != '\t') ++i;
    if (i > start) args.emplace_back(Tail.substr(start, i - start));
  }
  return args;
}

int RunTool(std::string_view Path, std::string_view Tail, TToolOutput* Output) {
  return RunToolArgs(Path, SplitTail(Tail), Output);
}

int RunToolArgs(std::string_view Path, const std::vector<std::string>& Args, TToolOutput* Output) {
  TToolOutput scratch;
  TToolOutput& output = Output ? *Output : scratch;
  output = TToolOutput{};
  if (Path.empty()) return -ENOENT;

  std::string path(Path);
  std::vector<char*> argv;
  argv.push_back(path.data());
  for (const std::string& a : Args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  TPipe out, err;
  if (!out.Open() || !err.Open()) return -errno;

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out.Fd[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err.Fd[1], 2);

  // The program's own handlers and blocked signals must not reach the child (ignored
  // dispositions and the mask survive exec).
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  sigdelset(&all, SIGKILL);
  sigdelset(&all, SIGSTOP);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

  pid_t pid = -1;
  int rc = posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // The parent's write ends must go before Drain; while one is open the pipe never reports its end
  // and Drain would wait forever.
  out.Close(1);
  err.Close(1);
  if (rc != 0) return -rc;

  Drain(out, err, output);
  int status = 0;
  // Reaped only after the pipes are drained: waiting first would hang on a child blocked on a full
  // pipe.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -errno;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return (ToolEndedBySignal << 8) | (WTERMSIG(status) & 0xFF);
  return (ToolEndedBySignal << 8);
}

std::string DescribeToolResult(std::string_view ToolName, int Result, const TToolOutput& Output) {
  std::string name(ToolName);
  // Negative values have to be caught before the bytes are taken apart: -ENOENT is -2, whose low
  // byte would read as exit code 254.
  if (Result < 0) return name + " could not be started: " + std::strerror(-Result);
  if (ToolEndKind(Result) == ToolEndedBySignal) {
    int sig = ToolExitCode(Result);
    return name + " was ended by signal " + std::to_string(sig) + " (" + strsignal(sig) + ")";
  }
  if (Result == 0) return {};
  std::string text = name + " ended with exit code " + std::to_string(ToolExitCode(Result));
  std::string line = Output.FirstLine();
  if (!line.empty()) text += ": " + line;
  return text;
}
