#include "tui/driver/terminfo.h"

#include <curses.h>
#include <term.h>

#include <cctype>

bool TerminfoLoad(const char* Term, int Fd, std::string& Why) {
  int err = 0;
  // One entry at a time: a second load replaces the first instead of leaking it.
  if (cur_term) del_curterm(set_curterm(nullptr));
  if (setupterm(const_cast<char*>(Term), Fd, &err) == OK) return true;
  const char* name = Term ? Term : getenv("TERM");
  if (!name || !*name) Why = "TERM is not set";
  else if (err == 0) Why = std::string("unknown terminal type '") + name + "'";
  else if (err == 1) Why = std::string("terminal type '") + name + "' cannot address the cursor";
  else Why = "the terminfo database cannot be found";
  return false;
}

std::string TerminfoStripPadding(const std::string& S) {
  std::string out;
  out.reserve(S.size());
  for (size_t i = 0; i < S.size(); ++i) {
    // "$<" with a number (digits, '.', then '*' or '/' in any order) up to '>' is a delay,
    // as tputs reads it; anything else after '$' is text.
    if (S[i] == '$' && i + 2 < S.size() && S[i + 1] == '<' &&
        (std::isdigit(static_cast<unsigned char>(S[i + 2])) || S[i + 2] == '.')) {
      size_t end = S.find('>', i + 2);
      if (end != std::string::npos) {
        i = end;
        continue;
      }
    }
    out += S[i];
  }
  return out;
}

std::string TerminfoString(const char* Name) {
  char* s = tigetstr(const_cast<char*>(Name));
  if (!s || s == reinterpret_cast<char*>(-1)) return {};
  return TerminfoStripPadding(s);
}

int TerminfoNumber(const char* Name) {
  int n = tigetnum(const_cast<char*>(Name));
  return n < 0 ? -1 : n;
}

bool TerminfoFlag(const char* Name) { return tigetflag(const_cast<char*>(Name)) > 0; }

std::string TerminfoParam(const std::string& Cap, int P1, int P2) {
  if (Cap.empty()) return {};
  char* s = tiparm(Cap.c_str(), P1, P2);
  return s ? TerminfoStripPadding(s) : "";
}
