// Runs an external program as a child without a shell, its output captured so that it
// never reaches the terminal.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Result word of RunTool when the child ran: exit code in the low byte, high byte 0 for a
// normal end; a child ended by a signal gives high byte 1 and the signal number in the low
// byte; high byte 2 or 3 when this program stopped it (termination asked for, or the time
// limit). A negative result means the program did not start: -errno (e.g. -ENOENT).
inline constexpr int ToolEndedBySignal = 1;
inline constexpr int ToolStoppedForTermination = 2;
inline constexpr int ToolStoppedAtTimeLimit = 3;
inline int ToolExitCode(int Result) { return Result & 0xFF; }
inline int ToolEndKind(int Result) { return (Result >> 8) & 0xFF; }

struct TToolOutput {
  std::string Stdout;  // at most MaxKept bytes of each stream are kept
  std::string Stderr;
  static constexpr size_t MaxKept = 64 * 1024;

  // The first non-blank line of the error output, else of the normal output.
  std::string FirstLine() const;
  // The whole error output, else the normal output, as one line for a message: lines
  // trimmed and joined by one blank, runs of blanks made one; cut at a word past
  // MaxMessage characters, the cut marked with "...".
  std::string Message() const;
  static constexpr size_t MaxMessage = 480;
};

// The command tail split on blanks (spaces and tabs); empty pieces are dropped.
std::vector<std::string> SplitTail(std::string_view Tail);

// How long a tool may run before it is stopped: 120 seconds, or the whole number of seconds
// in the environment variable KORMAIL_TOOL_TIME_LIMIT. Tests may set it; a negative value
// reads the environment again.
int ToolTimeLimitSeconds();
void SetToolTimeLimitSeconds(int Seconds);

// Runs Path (no PATH search, no shell) with the arguments of Tail in the current directory,
// stdin from /dev/null, stdout and stderr captured into Output (if given), in a new session
// so it cannot reach the controlling terminal, with the default signal mask and default
// dispositions whatever handlers the program has set. Waits for its end, but stops the
// tool's whole process group when TerminationSignal becomes set or the time limit passes.
int RunTool(std::string_view Path, std::string_view Tail, TToolOutput* Output = nullptr);
int RunToolArgs(std::string_view Path, const std::vector<std::string>& Args, TToolOutput* Output = nullptr);
// The same with WorkDir as the tool's current directory (Path must then be absolute).
int RunToolArgsIn(const std::string& WorkDir, std::string_view Path, const std::vector<std::string>& Args,
                  TToolOutput* Output = nullptr);

// "zip ended with exit code 12: <message>", "zip was ended by signal 9 (Killed)",
// "zip could not be started: No such file or directory", "zip did not finish within 120
// seconds and was stopped."; empty for exit code 0.
std::string DescribeToolResult(std::string_view ToolName, int Result, const TToolOutput& Output);
