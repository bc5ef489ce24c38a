#include "tui/driver/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "base/termination.h"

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

void SignalByte(char c) {
  int saved = errno;
  if (gPipe[1] >= 0) {
    ssize_t r = write(gPipe[1], &c, 1);
    (void)r;  // a full pipe already holds a byte that wakes the loop
  }
  errno = saved;
}

// The emergency saves to name on stderr.
char gSaved[16 * 1024];
size_t gSavedLen = 0;

void WriteAll(int fd, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

void RestoreTerminal() {
  if (!gActive) return;
  gActive = 0;
  WriteAll(gOutFd, gLeave, gLeaveLen);
  tcsetattr(gInFd, TCSANOW, &gOriginal);
}

void Install(int sig, void (*handler)(int), int flags, struct sigaction* old) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  sigaction(sig, &sa, old);
}

void Unblock(int sig) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

[[noreturn]] void DieOf(int sig) {
  RestoreTerminal();
  ReportEmergencySaves();
  signal(sig, SIG_DFL);
  Unblock(sig);
  raise(sig);
  _exit(128 + sig);  // a signal whose default is not to end the program
}

void OnWinch(int) { SignalByte(sgResized); }
void OnCont(int) { SignalByte(sgContinued); }

void OnHangup(int sig) {
  if (sig == SIGINT && gSuspended) return;
  if (sig != SIGINT) TerminationSignal = sig;
  SignalByte(sgHangup);
}

void OnFatalTimeout(int) { DieOf(gFatal); }

void OnFatal(int sig) {
  if (sig == SIGQUIT && gSuspended) return;
  // Handlers run with SA_NODEFER: a fault inside the hook comes here again at once.
  if (gFatal) DieOf(gFatal);
  gFatal = sig;
  if (gHook && sig != SIGQUIT) {
    Install(SIGALRM, OnFatalTimeout, SA_NODEFER, nullptr);
    alarm(10);
    gHook();
    alarm(0);
  }
  DieOf(sig);
}

void OnTstp(int) {
  int saved = errno;
  bool was = gActive;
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

bool InstallSignalHandlers(std::string& why) {
  if (pipe(gPipe) != 0) {
    why = std::string("cannot create a pipe: ") + std::strerror(errno);
    return false;
  }
  for (int fd : gPipe) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  gFatal = 0;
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

void SetTerminalRestore(int inFd, int outFd, const termios& original, const std::string& leave) {
  gInFd = inFd;
  gOutFd = outFd;
  gOriginal = original;
  gLeaveLen = std::min(leave.size(), sizeof gLeave);
  std::memcpy(gLeave, leave.data(), gLeaveLen);
}

void SetTerminalActive(bool active) { gActive = active ? 1 : 0; }
void SetTerminalSuspended(bool suspended) { gSuspended = suspended ? 1 : 0; }
void SetFatalSignalHook(TFatalSignalHook hook) { gHook = hook; }

void NoteEmergencySave(const char* name) {
  static const char head[] = "kormail: unsaved text written to ";
  size_t len = 0;
  while (name[len]) ++len;
  if (gSavedLen + sizeof head - 1 + len + 1 > sizeof gSaved) return;
  std::memcpy(gSaved + gSavedLen, head, sizeof head - 1);
  gSavedLen += sizeof head - 1;
  std::memcpy(gSaved + gSavedLen, name, len);
  gSavedLen += len;
  gSaved[gSavedLen++] = '\n';
}

void ReportEmergencySaves() {
  WriteAll(2, gSaved, gSavedLen);
  gSavedLen = 0;
}
