/*
 * Runs an external program through RunProcess and packs the way it ended into one int that
 * DescribeToolResult can later put into words. RunTool splits its tail and calls RunToolArgs,
 * which calls RunToolArgsIn with an empty work directory, so the options are set in one place. The
 * time limit is shared state: ToolTimeLimitSeconds fills it on first use, and both the run and the
 * message about a time-out read it, so changing it between the two alters the text.
 */
#include "qwk/tools/run_tool.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/process.h"

namespace {
std::string FirstLineOf(const std::string& Text) {
  size_t start = 0;
  while (start < Text.size()) {
    size_t end = Text.find('\n', start);
    if (end == std::string::npos) end = Text.size();
    std::string line = Text.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos) return line.substr(first);
    start = end + 1;
  }
  return {};
}

std::string OneLine(const std::string& Text) {
  std::string out;
  bool blank = false;
  for (char c : Text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      // A blank is owed only once something has been written, and is paid just before the next
      // character, so neither end of the result gets one: " a \n b " becomes "a b".
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

int TimeLimitSeconds = -1;  // -1: not read from the environment yet
}  // namespace

std::string TToolOutput::FirstLine() const {
  std::string line = FirstLineOf(Stderr);
  return line.empty() ? FirstLineOf(Stdout) : line;
}

std::string TToolOutput::Message() const {
  std::string text = OneLine(Stderr);
  if (text.empty()) text = OneLine(Stdout);
  if (text.size() <= MaxMessage) return text;
  // The last blank at or before index 480 is the cut, so up to 480 characters stay and the three
  // dots come on top; a text with no blank there is cut at 480 sharp.
  size_t cut = text.rfind(' ', MaxMessage);
  if (cut == std::string::npos || cut == 0) cut = MaxMessage;
  return text.substr(0, cut) + "...";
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

int ToolTimeLimitSeconds() {
  if (TimeLimitSeconds < 0) {
    TimeLimitSeconds = 120;
    if (const char* v = std::getenv("KORMAIL_TOOL_TIME_LIMIT")) {
      char* end = nullptr;
      long n = std::strtol(v, &end, 10);
      // The whole value must be a number from 1 to 86400, a day: "90" is taken, while "90s", "0"
      // and "100000" leave the 120 in place. The upper bound also keeps the later multiplication
      // by 1000 inside an int.
      if (end != v && *end == '\0' && n > 0 && n <= 24 * 3600) TimeLimitSeconds = static_cast<int>(n);
    }
  }
  return TimeLimitSeconds;
}

void SetToolTimeLimitSeconds(int Seconds) { TimeLimitSeconds = Seconds; }

int RunToolArgs(std::string_view Path, const std::vector<std::string>& Args, TToolOutput* Output) {
  return RunToolArgsIn({}, Path, Args, Output);
}

int RunToolArgsIn(const std::string& WorkDir, std::string_view Path, const std::vector<std::string>& Args,
                  TToolOutput* Output) {
  TToolOutput scratch;
  TToolOutput& output = Output ? *Output : scratch;
  output = TToolOutput{};
  if (Path.empty()) return -ENOENT;

  TProcessOptions options;
  options.NewSession = true;
  options.NullStdin = true;
  options.CaptureOutput = true;
  options.MaxKept = TToolOutput::MaxKept;
  options.WatchTermination = true;
  options.TimeLimitMs = ToolTimeLimitSeconds() * 1000;
  options.WorkDir = WorkDir;
  TProcessResult r = RunProcess(std::string(Path), Args, options);
  output.Stdout = std::move(r.Stdout);
  output.Stderr = std::move(r.Stderr);
  switch (r.End) {
    // A start that failed without a code still has to come out negative, as 0 would read as a
    // normal end.
    case TProcessEnd::NotStarted: return -(r.Code ? r.Code : ENOENT);
    case TProcessEnd::Exited: return r.Code & 0xFF;
    case TProcessEnd::Signaled: return (ToolEndedBySignal << 8) | (r.Code & 0xFF);
    // This end and the next carry no code: the low byte stays 0, and the values are 2 * 256 = 512
    // and 3 * 256 = 768.
    case TProcessEnd::Terminated: return ToolStoppedForTermination << 8;
    case TProcessEnd::TimedOut: return ToolStoppedAtTimeLimit << 8;
  }
  return ToolEndedBySignal << 8;
}

std::string DescribeToolResult(std::string_view ToolName, int Result, const TToolOutput& Output) {
  std::string name(ToolName);
  if (Result < 0) return name + " could not be started: " + std::strerror(-Result);
  if (ToolEndKind(Result) == ToolStoppedForTermination) return name + " was stopped because the program is ending";
  if (ToolEndKind(Result) == ToolStoppedAtTimeLimit)
    return name + " did not finish within " + std::to_string(ToolTimeLimitSeconds()) + " seconds and was stopped.";
  if (ToolEndKind(Result) == ToolEndedBySignal) {
    int sig = ToolExitCode(Result);
    return name + " was ended by signal " + std::to_string(sig) + " (" + strsignal(sig) + ")";
  }
  if (Result == 0) return {};
  std::string text = name + " ended with exit code " + std::to_string(ToolExitCode(Result));
  std::string message = Output.Message();
  if (!message.empty()) text += ": " + message;
  return text;
}
