// A thin wrapper over the terminfo database (ncursesw's tinfo), so that term.h and
// its macros stay in one file.
#pragma once

#include <string>

// Loads the entry of `term` (nullptr: $TERM) for output on fd. False with a reason.
bool TerminfoLoad(const char* Term, int Fd, std::string& Why);
// A string capability as tputs would send it on a pseudo-terminal: padding ("$<5>",
// "$<2*>", "$<3/>") is dropped. Empty when the entry lacks it.
std::string TerminfoString(const char* Name);
int TerminfoNumber(const char* Name);  // -1 when absent
bool TerminfoFlag(const char* Name);
// A parameterised string with its parameters filled in, padding dropped.
std::string TerminfoParam(const std::string& Cap, int P1, int P2 = 0);
// Drops the padding specifications from a terminfo string.
std::string TerminfoStripPadding(const std::string& S);
