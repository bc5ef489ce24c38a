// A thin wrapper over the terminfo database (ncursesw's tinfo), so that term.h and
// its macros stay in one file.
#pragma once

#include <string>

// Loads the entry of `term` (nullptr: $TERM) for output on fd. False with a reason.
bool TerminfoLoad(const char* term, int fd, std::string& why);
// A string capability as tputs would send it on a pseudo-terminal: padding ("$<5>",
// "$<2*>", "$<3/>") is dropped. Empty when the entry lacks it.
std::string TerminfoString(const char* name);
int TerminfoNumber(const char* name);  // -1 when absent
bool TerminfoFlag(const char* name);
// A parameterised string with its parameters filled in, padding dropped.
std::string TerminfoParam(const std::string& cap, int p1, int p2 = 0);
// Drops the padding specifications from a terminfo string.
std::string TerminfoStripPadding(const std::string& s);
