// A hang-up or termination that arrived while the program could not look at its event
// queue. The terminal driver's signal handlers set it; a long wait (a running tool) looks at
// it to give up early, so the program can save and end at once.
#pragma once

#include <signal.h>

#include <csignal>

// 0, or the number of the last SIGHUP or SIGTERM received (while --list runs, also SIGINT
// and SIGQUIT).
extern volatile std::sig_atomic_t TerminationSignal;

// While one lives (a run without the screen: --list, --send), SIGINT, SIGTERM, SIGHUP and
// SIGQUIT only set TerminationSignal, so that a running tool is stopped and the scratch files
// go before the program ends of the signal (EndOfTermination); a signal ignored from the start
// (nohup) stays ignored. SIGPIPE is ignored too, so that a closed output is a failed write.
class TTerminationSignals {
 public:
  TTerminationSignals();
  ~TTerminationSignals();
  TTerminationSignals(const TTerminationSignals&) = delete;
  TTerminationSignals& operator=(const TTerminationSignals&) = delete;

 private:
  struct sigaction Old[4] {}, OldPipe {};
};

// When a termination signal arrived: ends the program of it with the default action, as the
// shell expects. Returns otherwise.
void EndOfTermination();
