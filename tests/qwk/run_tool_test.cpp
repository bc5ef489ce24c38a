/*
 * These tests write small shell scripts into a scratch directory, run them with RunTool and check
 * the one int that comes back together with the captured output. That int is read through
 * ToolEndKind, ToolExitCode and DescribeToolResult. The stop tests also use two process-wide
 * settings, TerminationSignal and the tool time limit, and their fixture puts both back
 * afterwards. Helpers poll pid files and /proc to prove that the processes a tool started are
 * gone. The last tests check the PATH search that supplies the archivers' full paths.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "base/termination.h"

#include "qwk/tools/program_lookup.h"
#include "qwk/tools/run_tool.h"
#include "qwk_fixture.h"

namespace {
using namespace qwk_test;

class RunToolTest : public TQwkDirTest {};

// One int carries three outcomes: a plain exit code, a negative errno when nothing could be
// started, or an end kind above the low eight bits with the signal number in them.
TEST_F(RunToolTest, ResultWordAndStartFailures) {
  WriteScript("exit3", "exit 3");
  WriteScript("killed", "kill -9 $$");
  WriteFile("plain", "not a program");
  EXPECT_EQ(RunTool(Dir + "/exit3", ""), 3);
  int killed = RunTool(Dir + "/killed", "");
  EXPECT_EQ(ToolEndKind(killed), ToolEndedBySignal);
  EXPECT_EQ(ToolExitCode(killed), SIGKILL);
  EXPECT_EQ(RunTool("", " -o ZRK.REP"), -ENOENT);
  EXPECT_EQ(RunTool(Dir + "/missing", ""), -ENOENT);
  // Which errno comes back is left open here and for the directory; only the sign is fixed.
  EXPECT_LT(RunTool(Dir + "/plain", ""), 0);
  EXPECT_LT(RunTool(Dir, ""), 0);  // a directory
}

TEST_F(RunToolTest, TailIsSplitOnBlanksWithoutAShell) {
  WriteScript("args", "for a in \"$@\"; do echo \"[$a]\"; done");
  TToolOutput out;
  // The double blank yields no empty argument and the tab splits too. $HOME;x arrives as typed,
  // since no shell reads the tail.
  EXPECT_EQ(RunTool(Dir + "/args", " -o ZRK.REP  ZRK.MSG\t$HOME;x", &out), 0);
  EXPECT_EQ(out.Stdout, "[-o]\n[ZRK.REP]\n[ZRK.MSG]\n[$HOME;x]\n");
}

TEST_F(RunToolTest, OutputIsCapturedAndStdinIsEmpty) {
  // The first error line is blank, so FirstLine has to skip it. With empty input, read fails and
  // "got" is never printed, but the script still reaches exit 12.
  WriteScript("talk", "echo out1; echo out2; echo '  ' >&2; echo 'err line' >&2; read x && echo got; exit 12");
  TToolOutput out;
  int r = RunTool(Dir + "/talk", "", &out);
  EXPECT_EQ(r, 12);
  EXPECT_EQ(out.Stdout, "out1\nout2\n");
  EXPECT_EQ(out.FirstLine(), "err line");
  EXPECT_EQ(DescribeToolResult("zip", r, out), "zip ended with exit code 12: err line");
  out.Stderr.clear();
  EXPECT_EQ(out.FirstLine(), "out1");
  EXPECT_EQ(DescribeToolResult("zip", -ENOENT, out), "zip could not be started: No such file or directory");
  // (1 << 8) | 9 is 265: end kind 1 in the upper part, signal 9 in the lower.
  EXPECT_EQ(DescribeToolResult("zip", (1 << 8) | 9, out), "zip was ended by signal 9 (Killed)");
  EXPECT_EQ(DescribeToolResult("zip", 0, out), "");
}

// Message folds each run of blanks and line ends into one space, and takes Stdout only when Stderr
// holds nothing but whitespace.
TEST(ToolMessage, TheWholeOutputIsOneLineCutOnlyWhenLong) {
  const std::string unzip =
      "  End-of-central-directory signature not found.  Either this file is not\n"
      "  a zipfile, or it constitutes one disk of a multi-part archive.\n"
      "unzip:  cannot find zipfile directory in one of ZRK.REP or\n"
      "        ZRK.REP.zip, and cannot find ZRK.REP.ZIP, period.\n";
  const std::string word = "word ";
  std::string longText;
  while (longText.size() < TToolOutput::MaxMessage + 40) longText += word;
  struct Case { std::string out, err, message; } cases[] = {
      {"Archive:  ZRK.REP\n", unzip,
       "End-of-central-directory signature not found. Either this file is not a zipfile, or it "
       "constitutes one disk of a multi-part archive. unzip: cannot find zipfile directory in one "
       "of ZRK.REP or ZRK.REP.zip, and cannot find ZRK.REP.ZIP, period."},
      {"out1\r\n\n  out2\n", " \n\t\n", "out1 out2"},  // blank error output: the normal one
      {"", "", ""},
  };
  for (const Case& c : cases) {
    TToolOutput out;
    out.Stdout = c.out;
    out.Stderr = c.err;
    EXPECT_EQ(out.Message(), c.message) << c.err;
  }
  TToolOutput big;
  big.Stderr = longText;
  std::string m = big.Message();
  EXPECT_LE(m.size(), TToolOutput::MaxMessage + 3);
  // Stops the test on a shorter string, where the unsigned size() - 3 below would wrap around.
  ASSERT_GE(m.size(), 3u);
  EXPECT_EQ(m.substr(m.size() - 3), "...");
  EXPECT_EQ(m.substr(m.size() - 7), "word...");  // cut between words, not inside one
  TToolOutput failed;
  failed.Stderr = unzip;
  std::string described = DescribeToolResult("unzip", 9, failed);
  // rfind from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(described.rfind("unzip ended with exit code 9: End-of-central-directory", 0), 0u) << described;
  EXPECT_EQ(described.substr(described.size() - 7), "period.") << described;
}

// Each stream gets more than a Linux pipe holds by default (64 KiB), in turns. Reading one to its
// end before the other would leave the child blocked on the full one. Output beyond MaxKept must
// still be drained, or the script could not reach its exit.
TEST_F(RunToolTest, ALargeOutputDoesNotBlockTheChild) {
  WriteScript("flood", "i=0; while [ $i -lt 3000 ]; do echo 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx' >&2; "
                       "echo yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy; i=$((i+1)); done");
  TToolOutput out;
  EXPECT_EQ(RunTool(Dir + "/flood", "", &out), 0);
  EXPECT_EQ(out.Stderr.size(), TToolOutput::MaxKept);
  EXPECT_EQ(out.Stdout.size(), TToolOutput::MaxKept);
}

// Ignored signals and the signal mask both survive exec. Unless they are reset for the child, the
// script would outlive its own kill and exit with 0.
TEST_F(RunToolTest, ChildGetsDefaultSignalsWhateverTheProgramSet) {
  WriteScript("selfterm", "kill -TERM $$; exit 0");
  struct sigaction ignore{}, oldTerm{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGTERM, &ignore, &oldTerm);
  sigset_t block, oldMask;
  sigemptyset(&block);
  sigaddset(&block, SIGTERM);
  sigprocmask(SIG_BLOCK, &block, &oldMask);
  int r = RunTool(Dir + "/selfterm", "");
  // The mask goes back while SIGTERM is still ignored, so one that arrived meanwhile is dropped
  // instead of ending the test run.
  sigprocmask(SIG_SETMASK, &oldMask, nullptr);
  sigaction(SIGTERM, &oldTerm, nullptr);
  EXPECT_EQ(r, (ToolEndedBySignal << 8) | SIGTERM);
}

TEST_F(RunToolTest, ChildHasNoControllingTerminal) {
  int tty = open("/dev/tty", O_WRONLY | O_CLOEXEC);
  // Without a terminal here the script would print no-tty whatever RunTool did, so the check would
  // prove nothing.
  if (tty < 0) GTEST_SKIP() << "the test itself runs without a terminal";
  close(tty);
  // The subshell confines the failed redirection, which on a special built-in such as : can end a
  // POSIX shell.
  WriteScript("tty", "if (: >/dev/tty) 2>/dev/null; then echo has-tty; else echo no-tty; fi");
  TToolOutput out;
  EXPECT_EQ(RunTool(Dir + "/tty", "", &out), 0);
  EXPECT_EQ(out.Stdout, "no-tty\n");
}

// A process id written by a script, once the file is complete.
pid_t WaitForPid(const std::string& file) {
  // Polls for about 20 seconds (2000 times 10 ms), then gives up with -1.
  for (int i = 0; i < 2000; ++i) {
    std::ifstream in(file);
    long pid = 0;
    // The shell creates the file before echo fills it; an empty file fails the extraction and is
    // read again.
    if (in >> pid && pid > 0) return static_cast<pid_t>(pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

// Gone, or a zombie waiting for its new parent to reap it.
bool ProcessEnded(pid_t pid) {
  for (int i = 0; i < 2000; ++i) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    // The command name stands in parentheses and may contain ')' itself, so the last one counts.
    // In "123 (sleep) Z" it is at index 10 and the state letter at 12.
    size_t close = line.rfind(')');
    if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z') return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

class RunToolStopTest : public TQwkDirTest {
 protected:
  // A TerminationSignal left set would keep later tests from starting any tool. The limit of -1
  // means it is taken from the environment again.
  void TearDown() override {
    TerminationSignal = 0;
    SetToolTimeLimitSeconds(-1);
    TQwkDirTest::TearDown();
  }
};

TEST_F(RunToolStopTest, ToolPastTheTimeLimitIsStoppedWithItsGroup) {
  SetToolTimeLimitSeconds(1);
  // The script and its child ignore SIGTERM: only the SIGKILL after the grace ends them.
  WriteScript("slow", "trap '' TERM; sleep 60 & echo $! > sleeper; wait");
  TToolOutput out;
  // The script's wait lasts as long as its sleep, far beyond the limit. Ending the shell alone
  // would leave the sleep running, which the check on sleeper would show.
  int r = RunTool(Dir + "/slow", "", &out);
  EXPECT_EQ(ToolEndKind(r), ToolStoppedAtTimeLimit);
  EXPECT_EQ(DescribeToolResult("zip", r, out), "zip did not finish within 1 seconds and was stopped.");
  pid_t sleeper = WaitForPid("sleeper");
  ASSERT_GT(sleeper, 0);
  EXPECT_TRUE(ProcessEnded(sleeper));
}

TEST_F(RunToolStopTest, TerminationEndsTheWaitAtOnce) {
  // exec keeps the process id, so the number in started is also that of the sleep.
  WriteScript("hang", "echo $$ > started; exec sleep 60");
  std::thread terminate([&] {
    // Set only once the script is running; earlier, RunTool would refuse to start it and the wait
    // would go untested.
    if (WaitForPid(Dir + "/started") > 0) TerminationSignal = SIGTERM;
  });
  TToolOutput out;
  int r = RunTool(Dir + "/hang", "", &out);
  terminate.join();
  EXPECT_EQ(ToolEndKind(r), ToolStoppedForTermination);
  EXPECT_EQ(DescribeToolResult("unzip", r, out), "unzip was stopped because the program is ending");
  EXPECT_TRUE(ProcessEnded(WaitForPid("started")));

  // Once termination is asked for, no tool starts.
  WriteScript("mark", "touch RAN");
  // The signal is still set from above. The end kind is the same as for a tool stopped midway, so
  // only the absent RAN shows that nothing ran.
  EXPECT_EQ(ToolEndKind(RunTool(Dir + "/mark", "")), ToolStoppedForTermination);
  EXPECT_FALSE(std::filesystem::exists("RAN"));
}

// The sleep inherits the output pipes, so reading them to the end would take its full 60 seconds.
// The shell's own exit code and output must still come back.
TEST_F(RunToolStopTest, DescendantHoldingTheOutputOpenIsNotWaitedFor) {
  WriteScript("detach", "sleep 60 & echo $! > sleeper; echo done; exit 4");
  TToolOutput out;
  EXPECT_EQ(RunTool(Dir + "/detach", "", &out), 4);
  EXPECT_EQ(out.Stdout, "done\n");
  pid_t sleeper = WaitForPid("sleeper");
  ASSERT_GT(sleeper, 0);
  EXPECT_TRUE(ProcessEnded(sleeper));
}

// The script exits only after grows has content, so the writer is surely running by then. As it
// holds no pipe, closing the pipes could not end it.
TEST_F(RunToolStopTest, WhatTheToolLeftRunningEndsWithIt) {
  // A background child that goes on writing to a file, its output away from the pipes.
  WriteScript("leave", "(while :; do echo x >> grows; sleep 0.01; done) </dev/null >/dev/null 2>&1 &\n"
                       "echo $! > writer; while [ ! -s grows ]; do sleep 0.01; done; exit 0");
  EXPECT_EQ(RunTool(Dir + "/leave", ""), 0);
  pid_t writer = WaitForPid("writer");
  ASSERT_GT(writer, 0);
  EXPECT_TRUE(ProcessEnded(writer));
  kill(writer, SIGKILL);  // should the test fail, the loop does not outlive it
}

// Only a whole positive number is accepted; anything else falls back to 120 seconds.
TEST_F(RunToolStopTest, TimeLimitComesFromTheEnvironment) {
  struct TCase { const char* Value; int Seconds; } cases[] = {
      {nullptr, 120}, {"7", 7}, {"0", 120}, {"-3", 120}, {"12x", 120}, {"", 120}};
  for (const auto& c : cases) {
    if (c.Value) setenv("KORMAIL_TOOL_TIME_LIMIT", c.Value, 1);
    else unsetenv("KORMAIL_TOOL_TIME_LIMIT");
    SetToolTimeLimitSeconds(-1);
    EXPECT_EQ(ToolTimeLimitSeconds(), c.Seconds) << (c.Value ? c.Value : "(unset)");
  }
  unsetenv("KORMAIL_TOOL_TIME_LIMIT");
}

class FindProgramTest : public TQwkDirTest {};

// A shell would take an empty PATH entry as the current directory, where the planted zip lies;
// here such entries find nothing. A name containing a slash is not tried as a path either, though
// bin/zip exists.
TEST_F(FindProgramTest, SearchesOnlyAbsolutePathEntries) {
  mkdir("bin", 0755);
  mkdir("other", 0755);
  mkdir("other/zip", 0755);  // a directory is not a program
  WriteFile("bin/noexec", "x");
  WriteScript("bin/zip", "exit 0");
  WriteScript("zip", "touch PLANTED");  // planted in the current directory
  const std::string bin = Dir + "/bin";
  struct TCase { std::string Path; std::string Name; std::string Found; } cases[] = {
      {bin, "zip", bin + "/zip"},
      {bin + "/", "zip", bin + "/zip"},
      {"::" + Dir + "/other:" + bin, "zip", bin + "/zip"},  // empty entries skipped
      {".:bin:" + bin, "zip", bin + "/zip"},                // relative entries skipped
      {"", "zip", ""},
      {":", "zip", ""},
      {".", "zip", ""},
      {bin, "noexec", ""},
      {bin, "bin/zip", ""},
      {"/nonexistent:" + bin, "zip", bin + "/zip"},
  };
  for (const auto& c : cases) EXPECT_EQ(FindProgram(c.Name, c.Path), c.Found) << "PATH=" << c.Path;
}

TEST_F(FindProgramTest, FillsTheArchiverSettingsFromTheEnvironment) {
  setenv("PATH", "/usr/bin:/bin", 1);
  InitArchiverSettings();
  EXPECT_EQ(ArchiverSettings.PackFormat.Str(), " %s.REP  %s.MSG");
  EXPECT_EQ(ArchiverSettings.UnpackFormat.Str(), " -oC %s.REP  %s.MSG");
  EXPECT_EQ(ArchiverSettings.PkzipPath, "/usr/bin/zip");
  EXPECT_EQ(ArchiverSettings.PkunzipPath, "/usr/bin/unzip");

  std::string deep = Dir + "/a-directory-name-well-beyond-forty-characters/bin";
  std::filesystem::create_directories(deep);
  WriteScript(deep + "/zip", "exit 0");
  // Only zip exists in this directory, so the second call must also clear the unzip path found by
  // the first.
  setenv("PATH", deep.c_str(), 1);
  InitArchiverSettings();
  EXPECT_EQ(ArchiverSettings.PkzipPath, deep + "/zip");  // not cut
  EXPECT_EQ(ArchiverSettings.PkunzipPath, "");
}
}  // namespace
