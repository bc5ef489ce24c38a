/*
 * Turns termination signals into a flag for the life of one object, and lets the program end of
 * the recorded signal once its cleanup is done.
 */
#include "base/termination.h"

volatile std::sig_atomic_t TerminationSignal = 0;

namespace {
constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
}  // namespace

TTerminationSignals::TTerminationSignals() {
  struct sigaction sa {};
  sa.sa_handler = [](int Sig) { TerminationSignal = Sig; };
  sigemptyset(&sa.sa_mask);
  for (size_t i = 0; i < 4; ++i) {
    sigaction(Signals[i], nullptr, &Old[i]);
    if (Old[i].sa_handler != SIG_IGN) sigaction(Signals[i], &sa, nullptr);
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &OldPipe);
}

TTerminationSignals::~TTerminationSignals() {
  for (size_t i = 0; i < 4; ++i) sigaction(Signals[i], &Old[i], nullptr);
  sigaction(SIGPIPE, &OldPipe, nullptr);
}

void EndOfTermination() {
  if (const int sig = TerminationSignal) {
    // With the handler still installed, raise would only set the flag again, so the default action
    // goes back first.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
  }
}
