#include "tui/driver/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "base/terminal_text.h"
#include "base/termination.h"
#include "base/text_encoding.h"
#include "tui/driver/program_names.h"

namespace {

// Plain data, set before the handlers can run.
int gPipe[2] = {-1, -1};
int gInFd = 0, gOutFd = 1;
struct termios gOriginal;
char gLeave[1024];
size_t gLeaveLen = 0;
volatile sig_atomic_t gActive = 0;
volatile sig_atomic_t gSuspended = 0;
volatile sig_atomic_t gFatal = 0;  // the fatal signal being handled
TFatalSignalHook gHook = nullptr;
bool gAtExit = false;

constexpr int kFatal[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};
constexpr int kHangup[] = {SIGHUP, SIGTERM, SIGINT};
struct sigaction gOldFatal[std::size(kFatal)], gOldHangup[std::size(kHangup)], gOldWinch,
    gOldCont, gOldTstp;

void SignalByte(char C) {
  // The interrupted code may be between a failed call and its look at errno, so the handler puts
  // the old value back.
  int saved = errno;
  if (gPipe[1] >= 0) {
    ssize_t r = write(gPipe[1], &C, 1);
    (void)r;  // a full pipe already holds a byte that wakes the loop
  }
  errno = saved;
}

// The emergency saves to name on stderr, and the locale's encoding for cleaning the names
// (nl_langinfo is not for a signal handler).
char gSaved[16 * 1024];
size_t gSavedLen = 0;
bool gUtf8 = true;

// A short write goes on from where it ended and EINTR tries again; any other failure gives up
// without a report.
void WriteAll(int Fd, const char* Data, size_t Size) {
  size_t done = 0;
  while (done < Size) {
    ssize_t n = write(Fd, Data + done, Size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

void RestoreTerminal() {
  if (!gActive) return;
  // Cleared before the writes, so a signal landing in the middle does not send the leave string a
  // second time.
  gActive = 0;
  WriteAll(gOutFd, gLeave, gLeaveLen);
  tcsetattr(gInFd, TCSANOW, &gOriginal);
}

void Install(int Sig, void (*Handler)(int), int Flags, struct sigaction* Old) {
  struct sigaction sa {};
  sa.sa_handler = Handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = Flags;
  sigaction(Sig, &sa, Old);
}

void Unblock(int Sig) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, Sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

[[noreturn]] void DieOf(int Sig) {
  // The terminal comes first, so that the messages land on the normal screen. The default action
  // and the unblocking must both precede raise, or the signal would reach our handler again or
  // stay pending.
  RestoreTerminal();
  ReportEmergencySaves();
  signal(Sig, SIG_DFL);
  Unblock(Sig);
  raise(Sig);
  _exit(128 + Sig);  // a signal whose default is not to end the program
}

void OnWinch(int) { SignalByte(sgResized); }
void OnCont(int) { SignalByte(sgContinued); }

void OnHangup(int Sig) {
  // SIGHUP and SIGTERM still count while a shell has the terminal.
  if (Sig == SIGINT && gSuspended) return;
  if (Sig != SIGINT) TerminationSignal = Sig;
  SignalByte(sgHangup);
}

void OnFatalTimeout(int) { DieOf(gFatal); }

void OnFatal(int Sig) {
  if (Sig == SIGQUIT && gSuspended) return;
  // Handlers run with SA_NODEFER: a fault inside the hook comes here again at once.
  if (gFatal) DieOf(gFatal);
  gFatal = Sig;
  if (gHook && Sig != SIGQUIT) {
    // Bounds a hook that hangs: after ten seconds OnFatalTimeout ends the program with the first
    // signal, kept in gFatal.
    Install(SIGALRM, OnFatalTimeout, SA_NODEFER, nullptr);
    alarm(10);
    gHook();
    alarm(0);
  }
  DieOf(Sig);
}

void OnTstp(int) {
  int saved = errno;
  bool was = gActive;
  // In the terminal's own modes an interrupt typed is the shell's, until the driver has
  // taken the terminal again after the continue.
  if (was) gSuspended = 1;
  RestoreTerminal();
  signal(SIGTSTP, SIG_DFL);
  Unblock(SIGTSTP);
  raise(SIGTSTP);  // stops here until SIGCONT
  Install(SIGTSTP, OnTstp, SA_RESTART, nullptr);
  if (was) SignalByte(sgContinued);
  errno = saved;
}

void AtExitRestore() { RestoreTerminal(); }

}  // namespace

bool InstallSignalHandlers(std::string& Why) {
  if (pipe(gPipe) != 0) {
    Why = std::string("cannot create a pipe: ") + std::strerror(errno);
    return false;
  }
  for (int fd : gPipe) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  gFatal = 0;
  gUtf8 = LocaleIsUtf8();
  Install(SIGWINCH, OnWinch, SA_RESTART, &gOldWinch);
  Install(SIGCONT, OnCont, SA_RESTART, &gOldCont);
  Install(SIGTSTP, OnTstp, SA_RESTART, &gOldTstp);
  for (size_t i = 0; i < std::size(kHangup); ++i)
    Install(kHangup[i], OnHangup, SA_RESTART, &gOldHangup[i]);
  for (size_t i = 0; i < std::size(kFatal); ++i)
    Install(kFatal[i], OnFatal, SA_NODEFER, &gOldFatal[i]);
  signal(SIGXFSZ, SIG_IGN);
  if (!gAtExit) {
    std::atexit(AtExitRestore);
    gAtExit = true;
  }
  return true;
}

void RemoveSignalHandlers() {
  sigaction(SIGWINCH, &gOldWinch, nullptr);
  sigaction(SIGCONT, &gOldCont, nullptr);
  sigaction(SIGTSTP, &gOldTstp, nullptr);
  for (size_t i = 0; i < std::size(kHangup); ++i) sigaction(kHangup[i], &gOldHangup[i], nullptr);
  for (size_t i = 0; i < std::size(kFatal); ++i) sigaction(kFatal[i], &gOldFatal[i], nullptr);
  for (int& fd : gPipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

int SignalPipe() { return gPipe[0]; }

void SetTerminalRestore(int InFd, int OutFd, const termios& Original, const std::string& Leave) {
  gInFd = InFd;
  gOutFd = OutFd;
  gOriginal = Original;
  gLeaveLen = std::min(Leave.size(), sizeof gLeave);
  std::memcpy(gLeave, Leave.data(), gLeaveLen);
}

void SetTerminalActive(bool Active) { gActive = Active ? 1 : 0; }
void SetTerminalSuspended(bool Suspended) { gSuspended = Suspended ? 1 : 0; }
void SetFatalSignalHook(TFatalSignalHook Hook) { gHook = Hook; }

void NoteEmergencySave(const char* Name) {
  static const char head[] = ": unsaved text written to ";
  const char* program = ProgramNames().Name;
  size_t len = std::strlen(Name), programLen = std::strlen(program);
  if (gSavedLen + programLen + sizeof head - 1 + len + 1 > sizeof gSaved) return;
  // The name it was started by, unless the program gave its own, is from outside too.
  gSavedLen += CleanTerminalBytes(program, programLen, gSaved + gSavedLen, gUtf8, false);
  std::memcpy(gSaved + gSavedLen, head, sizeof head - 1);
  gSavedLen += sizeof head - 1;
  // The name is the user's file's: whatever it holds must not act on the terminal.
  gSavedLen += CleanTerminalBytes(Name, len, gSaved + gSavedLen, gUtf8, false);
  gSaved[gSavedLen++] = '\n';
}

void ReportEmergencySaves() {
  WriteAll(2, gSaved, gSavedLen);
  gSavedLen = 0;
}
