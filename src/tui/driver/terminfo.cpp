#include "tui/driver/terminfo.h"

#include <curses.h>
#include <term.h>

#include <cctype>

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

std::string TerminfoStripPadding(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // "$<" with a number (digits, '.', then '*' or '/' in any order) up to '>' is a delay,
    // as tputs reads it; anything else after '$' is text.
    if (s[i] == '$' && i + 2 < s.size() && s[i + 1] == '<' &&
        (std::isdigit(static_cast<unsigned char>(s[i + 2])) || s[i + 2] == '.')) {
      size_t end = s.find('>', i + 2);
      if (end != std::string::npos) {
        i = end;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

std::string TerminfoString(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  if (!s || s == reinterpret_cast<char*>(-1)) return {};
  return TerminfoStripPadding(s);
}

int TerminfoNumber(const char* name) {
  int n = tigetnum(const_cast<char*>(name));
  return n < 0 ? -1 : n;
}

bool TerminfoFlag(const char* name) { return tigetflag(const_cast<char*>(name)) > 0; }

std::string TerminfoParam(const std::string& cap, int p1, int p2) {
  if (cap.empty()) return {};
  char* s = tiparm(cap.c_str(), p1, p2);
  return s ? TerminfoStripPadding(s) : "";
}
