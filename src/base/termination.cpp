/*
 * Holds the storage of the termination flag, 0 at start.
 */
#include "base/termination.h"

volatile std::sig_atomic_t TerminationSignal = 0;
