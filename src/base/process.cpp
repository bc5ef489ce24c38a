#include "base/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/owned_fd.h"
#include "base/termination.h"

extern char** environ;

namespace {
// How often a wait looks at the termination flag when no signal interrupted it (a signal
// that lands between the look and the poll is seen at the next round).
constexpr int WatchIntervalMs = 50;

long long NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

struct TPipe {
  TFd Read, Write;
  bool Open() {
    int fd[2];
    if (pipe2(fd, O_CLOEXEC) != 0) return false;
    Read.Fd = fd[0];
    Write.Fd = fd[1];
    return true;
  }
};

// Ignores SIGINT and SIGQUIT for its lifetime when asked to.
class TKeyboardSignalsIgnored {
 public:
  explicit TKeyboardSignalsIgnored(bool Active) : Active(Active) {
    if (!Active) return;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &OldInt);
    sigaction(SIGQUIT, &ignore, &OldQuit);
  }
  ~TKeyboardSignalsIgnored() {
    if (!Active) return;
    sigaction(SIGINT, &OldInt, nullptr);
    sigaction(SIGQUIT, &OldQuit, nullptr);
  }

 private:
  bool Active;
  struct sigaction OldInt {}, OldQuit {};
};

// The child's end, seen either through a pidfd (woken at once) or, where the kernel has
// none, by asking at every round of the wait.
class TChild {
 public:
  explicit TChild(pid_t Pid, bool Group) : Pid(Pid), Group(Group) {
#ifdef SYS_pidfd_open
    PidFd.Fd = static_cast<int>(syscall(SYS_pidfd_open, Pid, 0));
#endif
  }
  int PollFd() const { return PidFd.Fd; }
  bool Ended() const { return Reaped; }

  // Reaps the child if it has ended; true once it has. A child that leads its own group
  // takes what is left of the group with it: a background process it started could
  // otherwise go on changing the files the caller is about to check. The group is killed
  // before the leader is reaped, while its number cannot have been given to another.
  bool Check() {
    if (Reaped) return true;
    if (Group) {
      siginfo_t info{};
      int w = waitid(P_PID, static_cast<id_t>(Pid), &info, WEXITED | WNOHANG | WNOWAIT);
      if (w < 0 && errno == EINTR) return false;
      if (w == 0 && info.si_pid != Pid) return false;
      if (w == 0) kill(-Pid, SIGKILL);
    }
    pid_t r;
    while ((r = waitpid(Pid, &Status, WNOHANG)) < 0 && errno == EINTR) {}
    if (r == Pid || (r < 0 && errno == ECHILD)) Reaped = true;
    return Reaped;
  }

  // SIGTERM, a grace period, then SIGKILL; to the whole group when the child leads one.
  // The group is signalled while the child is still unreaped, so its number cannot have
  // been taken by another process.
  void Stop(int GraceMs) {
    if (Reaped) return;
    Signal(SIGTERM);
    const long long deadline = NowMs() + GraceMs;
    while (!ExitedUnreaped() && NowMs() < deadline) WaitBriefly(std::min<long long>(deadline - NowMs(), 20));
    Signal(SIGKILL);
    while (!Reaped) {
      pid_t r = waitpid(Pid, &Status, 0);
      if (r == Pid || (r < 0 && errno != EINTR)) Reaped = true;
    }
  }

  int Status = 0;

 private:
  void Signal(int Sig) { kill(Group ? -Pid : Pid, Sig); }
  bool ExitedUnreaped() {
    siginfo_t info{};
    int r = waitid(P_PID, static_cast<id_t>(Pid), &info, WEXITED | WNOHANG | WNOWAIT);
    return r == 0 && info.si_pid == Pid;
  }
  void WaitBriefly(long long Ms) {
    if (Ms <= 0) return;
    if (PidFd.Fd >= 0) {
      pollfd p{PidFd.Fd, POLLIN, 0};
      poll(&p, 1, static_cast<int>(Ms));
    } else {
      timespec ts{0, static_cast<long>(Ms) * 1000000L};
      nanosleep(&ts, nullptr);
    }
  }

  pid_t Pid;
  bool Group;
  bool Reaped = false;
  TFd PidFd;
};

// Reads what is waiting on a pipe into Sink (up to Max bytes kept); false at its end.
bool ReadSome(int Fd, std::string& Sink, size_t Max) {
  char buf[8192];
  ssize_t n = read(Fd, buf, sizeof buf);
  if (n < 0) return errno == EINTR || errno == EAGAIN;
  if (n == 0) return false;
  size_t room = Max - std::min(Sink.size(), Max);
  Sink.append(buf, std::min(room, static_cast<size_t>(n)));
  return true;
}
}  // namespace

TProcessResult RunProcess(const std::string& Path, const std::vector<std::string>& Args,
                          const TProcessOptions& Options) {
  TProcessResult result;
  if (Path.empty()) {
    result.Code = ENOENT;
    return result;
  }
  if (Options.WatchTermination && TerminationSignal) {
    result.End = TProcessEnd::Terminated;
    return result;
  }

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(Path.c_str()));
  for (const std::string& a : Args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  TPipe out, err;
  if (Options.CaptureOutput && (!out.Open() || !err.Open())) {
    result.Code = errno;
    return result;
  }

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  if (Options.NullStdin) posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (!Options.WorkDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, Options.WorkDir.c_str());
  if (Options.CaptureOutput) {
    posix_spawn_file_actions_adddup2(&actions, out.Write.Fd, 1);
    posix_spawn_file_actions_adddup2(&actions, err.Write.Fd, 2);
  }

  // This program's handlers and blocked signals must not reach the child: the mask and
  // ignored dispositions survive exec. SIGKILL and SIGSTOP are left out of the set because
  // their disposition cannot be changed at all; glibc skips them silently, but an
  // implementation may fail the whole spawn on the sigaction it cannot do.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  sigdelset(&all, SIGKILL);
  sigdelset(&all, SIGSTOP);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (Options.NewSession) flags |= POSIX_SPAWN_SETSID;
  posix_spawnattr_setflags(&attr, flags);

  TKeyboardSignalsIgnored keyboard(Options.IgnoreKeyboardSignals);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, Path.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  out.Write.Close();
  err.Write.Close();
  if (rc != 0) {
    result.Code = rc;
    return result;
  }

  TChild child(pid, Options.NewSession);
  std::string* sinks[2] = {&result.Stdout, &result.Stderr};
  int pipes[2] = {out.Read.Fd, err.Read.Fd};
  const long long deadline = Options.TimeLimitMs >= 0 ? NowMs() + Options.TimeLimitMs : -1;
  TProcessEnd stopped = TProcessEnd::Exited;

  while (!child.Check()) {
    if (Options.WatchTermination && TerminationSignal) {
      stopped = TProcessEnd::Terminated;
      break;
    }
    long long now = NowMs();
    if (deadline >= 0 && now >= deadline) {
      stopped = TProcessEnd::TimedOut;
      break;
    }
    pollfd fds[3];
    int watched[3];
    nfds_t n = 0;
    for (int i = 0; i < 2; ++i)
      if (pipes[i] >= 0) {
        fds[n] = {pipes[i], POLLIN, 0};
        watched[n++] = i;
      }
    if (child.PollFd() >= 0) {
      fds[n] = {child.PollFd(), POLLIN, 0};
      watched[n++] = -1;
    }
    // Without a pidfd the child's end is only seen by asking again, so the wait is short.
    long long wait = child.PollFd() >= 0 ? -1 : 20;
    if (Options.WatchTermination) wait = wait < 0 ? WatchIntervalMs : std::min<long long>(wait, WatchIntervalMs);
    if (deadline >= 0) wait = wait < 0 ? deadline - now : std::min(wait, deadline - now);
    if (poll(fds, n, static_cast<int>(wait)) <= 0) continue;
    for (nfds_t i = 0; i < n; ++i) {
      int which = watched[i];
      if (which < 0 || fds[i].revents == 0) continue;
      if (!ReadSome(pipes[which], *sinks[which], Options.MaxKept)) pipes[which] = -1;
    }
  }

  if (stopped != TProcessEnd::Exited) {
    if (stopped != TProcessEnd::Terminated || !Options.LeaveChildOnTermination) child.Stop(Options.GraceMs);
    result.End = stopped;
    return result;
  }
  // What the child wrote before it ended is in the pipes; a descendant that still holds
  // them open is not waited for.
  for (int i = 0; i < 2; ++i) {
    while (pipes[i] >= 0) {
      pollfd p{pipes[i], POLLIN, 0};
      if (poll(&p, 1, 0) <= 0 || !ReadSome(pipes[i], *sinks[i], Options.MaxKept)) pipes[i] = -1;
    }
  }
  if (WIFEXITED(child.Status)) {
    result.End = TProcessEnd::Exited;
    result.Code = WEXITSTATUS(child.Status);
  } else {
    result.End = TProcessEnd::Signaled;
    result.Code = WIFSIGNALED(child.Status) ? WTERMSIG(child.Status) : 0;
  }
  return result;
}
