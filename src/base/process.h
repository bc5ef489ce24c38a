// Runs a program as a child without a shell and waits for it: the one place that starts
// processes, for the archivers and for the shell alike.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct TProcessOptions {
  // Own session and process group: no controlling terminal, and the whole group can be
  // stopped at once. Whatever is left of the group when the child exits is killed.
  bool NewSession = false;
  bool NullStdin = false;      // stdin from /dev/null instead of the program's own
  bool CaptureOutput = false;  // stdout and stderr into TProcessResult, never the terminal
  size_t MaxKept = 64 * 1024;  // at most this many bytes of each captured stream are kept
  // Like system(): this program ignores SIGINT and SIGQUIT while the child has the keyboard.
  bool IgnoreKeyboardSignals = false;
  // Stop the child and return at once when TerminationSignal becomes set.
  bool WatchTermination = false;
  // With WatchTermination: return at once but leave the child running, unreaped (an
  // interactive shell: it ignores SIGTERM, and ending it is the user's affair).
  bool LeaveChildOnTermination = false;
  int TimeLimitMs = -1;  // stop the child after this long; negative: no limit
  int GraceMs = 500;     // between SIGTERM and SIGKILL when the child is stopped
  std::string WorkDir;   // the child's current directory; empty: this program's
};

enum class TProcessEnd {
  NotStarted,  // Code: the errno
  Exited,      // Code: the exit code
  Signaled,    // Code: the signal number
  Terminated,  // stopped (or left, see LeaveChildOnTermination) because TerminationSignal was set
  TimedOut,    // stopped because it ran past TimeLimitMs
};

struct TProcessResult {
  TProcessEnd End = TProcessEnd::NotStarted;
  int Code = 0;
  std::string Stdout, Stderr;
};

// Runs Path (no PATH search) with Args (argv[1] on) and the program's environment, with
// the default signal mask and default signal dispositions whatever this program has set.
TProcessResult RunProcess(const std::string& Path, const std::vector<std::string>& Args,
                          const TProcessOptions& Options);
