// A hang-up or termination that arrived while the program could not look at its event
// queue. The terminal driver's signal handlers set it; a long wait (a running tool) looks at
// it to give up early, so the program can save and end at once.
#pragma once

#include <csignal>

// 0, or the number of the last SIGHUP or SIGTERM received (while --list runs, also SIGINT
// and SIGQUIT).
extern volatile std::sig_atomic_t TerminationSignal;
