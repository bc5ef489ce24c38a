#include "tui/driver/terminfo.h"

#include <curses.h>
#include <term.h>

bool TerminfoLoad(const char* term, int fd, std::string& why) {
  int err = 0;
  // One entry at a time: a second load replaces the first instead of leaking it.
  if (cur_term) del_curterm(set_curterm(nullptr));
  if (setupterm(const_cast<char*>(term), fd, &err) == OK) return true;
  const char* name = term ? term : getenv("TERM");
  if (!name || !*name) why = "TERM is not set";
  else if (err == 0) why = std::string("unknown terminal type '") + name + "'";
  else if (err == 1) why = std::string("terminal type '") + name + "' cannot address the cursor";
  else why = "the terminfo database cannot be found";
  return false;
}

std::string TerminfoString(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  if (!s || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

int TerminfoNumber(const char* name) {
  int n = tigetnum(const_cast<char*>(name));
  return n < 0 ? -1 : n;
}

bool TerminfoFlag(const char* name) { return tigetflag(const_cast<char*>(name)) > 0; }

std::string TerminfoParam(const std::string& cap, int p1, int p2) {
  if (cap.empty()) return {};
  char* s = tiparm(cap.c_str(), p1, p2);
  return s ? s : "";
}
