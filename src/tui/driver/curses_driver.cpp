#include "tui/driver/curses_driver.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <unordered_map>

#include "tui/driver/terminfo.h"

namespace {

// State the signal handlers need; plain data, set up before the handlers run.
int gPipe[2] = {-1, -1};
int gInFd = 0, gOutFd = 1;
struct termios gOrig, gRaw;
char gLeave[1024];
size_t gLeaveLen = 0;
volatile sig_atomic_t gActive = 0;     // the terminal is in our modes
volatile sig_atomic_t gSuspended = 0;  // handed to a shell: its Ctrl+C and Ctrl+\ are not ours
bool gInstance = false;
bool gAtExit = false;

constexpr int kFatal[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT};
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

void RestoreFromSignal() {
  if (!gActive) return;
  gActive = 0;
  size_t done = 0;
  while (done < gLeaveLen) {
    ssize_t n = write(gOutFd, gLeave + done, gLeaveLen - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  tcsetattr(gInFd, TCSANOW, &gOrig);
}

void OnWinch(int) { SignalByte('W'); }
void OnHangup(int sig) {
  if (sig == SIGINT && gSuspended) return;
  SignalByte('H');
}
void OnCont(int) { SignalByte('C'); }

void OnFatal(int sig) {
  if (sig == SIGQUIT && gSuspended) {
    struct sigaction sa {};  // SA_RESETHAND took the handler away: put it back
    sa.sa_handler = OnFatal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigaction(SIGQUIT, &sa, nullptr);
    return;
  }
  RestoreFromSignal();
  signal(sig, SIG_DFL);
  raise(sig);  // SA_NODEFER: the default action happens at once
}

void OnTstp(int) {
  int saved = errno;
  bool was = gActive;
  RestoreFromSignal();
  signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);  // stops here until SIGCONT
  struct sigaction sa {};
  sa.sa_handler = OnTstp;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &sa, nullptr);
  if (was) SignalByte('C');
  errno = saved;
}

void AtExitRestore() { RestoreFromSignal(); }

void Install(int sig, void (*handler)(int), int flags, struct sigaction* old) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  sigaction(sig, &sa, old);
}

bool Contains(std::string_view s, std::string_view what) { return s.find(what) != s.npos; }

}  // namespace

bool TCursesDriver::Available(std::string& why) { return Available(why, TCursesOptions{}); }

bool TCursesDriver::Available(std::string& why, const TCursesOptions& o) {
  if (!isatty(o.InFd)) { why = "stdin is not a terminal"; return false; }
  if (!isatty(o.OutFd)) { why = "stdout is not a terminal"; return false; }
  const char* term = o.Term ? o.Term : getenv("TERM");
  if (!term || !*term) { why = "TERM is not set"; return false; }
  if (std::strcmp(term, "dumb") == 0) { why = "the terminal type 'dumb' cannot show full-screen programs"; return false; }
  return TerminfoLoad(term, o.OutFd, why);
}

TCursesDriver::TCursesDriver(const TCursesOptions& options) : Options(options) {
  std::string why;
  if (gInstance) throw std::runtime_error("a terminal driver is already running");
  if (!Available(why, Options)) throw std::runtime_error(why);
  gInstance = true;
  gInFd = Options.InFd;
  gOutFd = Options.OutFd;

  std::setlocale(LC_ALL, "");
  const char* codeset = nl_langinfo(CODESET);
  IsUtf8 = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  Decoder.Utf8 = IsUtf8;

  int esc = Options.EscDelayMs;
  if (esc < 0) {
    const char* e = getenv("ESCDELAY");
    esc = e && *e ? std::atoi(e) : 25;
  }
  EscDelay = std::clamp(esc, 0, 5000);

  // Terminal strings from terminfo; the xterm forms fill the gaps of a sparse entry.
  TTermCaps c = TTermCaps::Xterm(16);
  auto str = [](const char* name, std::string& into) {
    std::string s = TerminfoString(name);
    into = s;
  };
  int colors = TerminfoNumber("colors");
  std::string setaf = TerminfoString("setaf"), setab = TerminfoString("setab");
  if (Options.Colors > 0) colors = Options.Colors;
  else if (getenv("NO_COLOR") && *getenv("NO_COLOR")) colors = 2;
  if (setaf.empty() || setab.empty()) colors = std::min(colors, 2);
  c.Colors = colors >= 16 ? 16 : colors >= 8 ? 8 : 2;
  c.Utf8 = IsUtf8;
  c.AutoMargin = TerminfoFlag("am");
  c.EatNewline = TerminfoFlag("xenl");
  c.BackColorErase = TerminfoFlag("bce");
  std::string rep = TerminfoString("rep");
  c.Rep = Contains(rep, "\x1b[") && !rep.empty() && rep.back() == 'b';
  c.CursorShape = !TerminfoString("Ss").empty();
  c.SaveRestore = TerminfoString("sc") == "\x1b" "7" && TerminfoString("rc") == "\x1b" "8";
  str("clear", c.Clear);
  str("sgr0", c.Sgr0);
  str("bold", c.Bold);
  str("rev", c.Reverse);
  str("smul", c.Underline);
  str("civis", c.CursorInvisible);
  str("cnorm", c.CursorNormal);
  str("smacs", c.Smacs);
  str("rmacs", c.Rmacs);
  str("acsc", c.AcsChars);
  str("cr", c.Cr);
  str("cub1", c.Cub1);
  // Expanding a parameterised string is costly and the same few values come back on every
  // frame: each capability keeps what it expanded.
  auto memo = [](std::string cap) {
    auto cache = std::make_shared<std::unordered_map<int64_t, std::string>>();
    return [cap = std::move(cap), cache](int p1, int p2) -> const std::string& {
      int64_t key = (static_cast<int64_t>(p1) << 32) | static_cast<uint32_t>(p2);
      auto it = cache->find(key);
      if (it == cache->end()) it = cache->emplace(key, TerminfoParam(cap, p1, p2)).first;
      return it->second;
    };
  };
  auto cup = memo(TerminfoString("cup"));
  c.Cup = [cup](int row, int col) { return cup(row, col); };
  if (c.Colors > 2) {
    auto fg = memo(setaf), bg = memo(setab);
    c.SetFg = [fg](int n) { return fg(n, 0); };
    c.SetBg = [bg](int n) { return bg(n, 0); };
  } else {
    c.SetFg = c.SetBg = nullptr;
  }
  auto param1 = [&memo](const char* name, const char* single) -> std::function<std::string(int)> {
    std::string cap = TerminfoString(name), one = single ? TerminfoString(single) : "";
    if (cap.empty()) return nullptr;
    auto expand = memo(cap);
    return [expand, one](int n) { return n == 1 && !one.empty() ? one : expand(n, 0); };
  };
  c.Hpa = param1("hpa", nullptr);
  c.Vpa = param1("vpa", nullptr);
  c.Cuf = param1("cuf", "cuf1");
  c.Cub = param1("cub", nullptr);
  c.Cuu = param1("cuu", "cuu1");
  c.Cud = param1("cud", nullptr);  // cud1 is a line feed on xterm: not used
  // Where the entry spells the ANSI forms (xterm, tmux, screen), they are formatted
  // directly: every new cursor position would otherwise go through the terminfo machine.
  {
    const TTermCaps ansi = TTermCaps::Xterm(c.Colors);
    auto is = [](const char* name, std::initializer_list<const char*> forms) {
      std::string cap = TerminfoString(name);
      for (const char* f : forms)
        if (cap == f) return true;
      return false;
    };
    if (is("cup", {"\x1b[%i%p1%d;%p2%dH"})) c.Cup = ansi.Cup;
    if (is("hpa", {"\x1b[%i%p1%dG"})) c.Hpa = ansi.Hpa;
    if (is("vpa", {"\x1b[%i%p1%dd"})) c.Vpa = ansi.Vpa;
    if (is("cuf", {"\x1b[%p1%dC"}) && is("cuf1", {"\x1b[C"})) c.Cuf = ansi.Cuf;
    if (is("cub", {"\x1b[%p1%dD"})) c.Cub = ansi.Cub;
    if (is("cuu", {"\x1b[%p1%dA"}) && is("cuu1", {"\x1b[A"})) c.Cuu = ansi.Cuu;
    if (is("cud", {"\x1b[%p1%dB"})) c.Cud = ansi.Cud;
    if (c.SetFg && is("setaf", {"\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m",
                                "\x1b[3%p1%dm"}))
      c.SetFg = ansi.SetFg;
    if (c.SetBg && is("setab", {"\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m",
                                "\x1b[4%p1%dm"}))
      c.SetBg = ansi.SetBg;
  }
  Writer = std::make_unique<TScreenWriter>(std::move(c));
  const TTermCaps& caps = Writer->Caps();

  // xterm: Alt sends Esc before the key (mode 1036), saved and given back on exit.
  const char* termName = Options.Term ? Options.Term : getenv("TERM");
  bool xterm = termName && std::strncmp(termName, "xterm", 5) == 0;
  // enacs designates the line-drawing set where smacs only shifts to it (screen, tmux).
  EnterSeq = TerminfoString("smcup") + (IsUtf8 ? "" : TerminfoString("enacs")) + TerminfoString("smkx") +
             "\x1b[?1000h\x1b[?1002h\x1b[?1006h\x1b[?2004h" +
             (xterm ? "\x1b[?1036s\x1b[?1036h" : "");
  LeaveSeq = "\x1b[?2004l\x1b[?1006l\x1b[?1002l\x1b[?1000l" + caps.Sgr0 +
             (IsUtf8 ? "" : caps.Rmacs) + (caps.CursorShape ? "\x1b[0 q" : "") +
             caps.CursorNormal + (xterm ? "\x1b[?1036r" : "") + TerminfoString("rmkx") +
             TerminfoString("rmcup");
  gLeaveLen = std::min(LeaveSeq.size(), sizeof gLeave);
  std::memcpy(gLeave, LeaveSeq.data(), gLeaveLen);

  BuildKeyTable();

  if (tcgetattr(gInFd, &gOrig) != 0) {
    gInstance = false;
    throw std::runtime_error(std::string("cannot read the terminal modes: ") + std::strerror(errno));
  }
  gRaw = gOrig;
  gRaw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  gRaw.c_oflag &= ~OPOST;
  gRaw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  gRaw.c_cflag &= ~(CSIZE | PARENB);
  gRaw.c_cflag |= CS8;
  gRaw.c_cc[VMIN] = 1;
  gRaw.c_cc[VTIME] = 0;

  if (pipe(gPipe) != 0) {
    gInstance = false;
    throw std::runtime_error(std::string("cannot create a pipe: ") + std::strerror(errno));
  }
  for (int fd : gPipe) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  Install(SIGWINCH, OnWinch, SA_RESTART, &gOldWinch);
  Install(SIGCONT, OnCont, SA_RESTART, &gOldCont);
  Install(SIGTSTP, OnTstp, SA_RESTART, &gOldTstp);
  for (size_t i = 0; i < std::size(kHangup); ++i) Install(kHangup[i], OnHangup, SA_RESTART, &gOldHangup[i]);
  for (size_t i = 0; i < std::size(kFatal); ++i)
    Install(kFatal[i], OnFatal, SA_RESETHAND | SA_NODEFER, &gOldFatal[i]);
  if (!gAtExit) {
    std::atexit(AtExitRestore);
    gAtExit = true;
  }
  ReadSize();
  Enter();
}

TCursesDriver::~TCursesDriver() {
  Leave();
  sigaction(SIGWINCH, &gOldWinch, nullptr);
  sigaction(SIGCONT, &gOldCont, nullptr);
  sigaction(SIGTSTP, &gOldTstp, nullptr);
  for (size_t i = 0; i < std::size(kHangup); ++i) sigaction(kHangup[i], &gOldHangup[i], nullptr);
  for (size_t i = 0; i < std::size(kFatal); ++i) sigaction(kFatal[i], &gOldFatal[i], nullptr);
  for (int& fd : gPipe) {
    close(fd);
    fd = -1;
  }
  gInstance = false;
}

void TCursesDriver::BuildKeyTable() {
  struct TName { const char* Name; TBaseKey Key; };
  static constexpr TName plain[] = {
    {"kcuu1", TBaseKey::Up}, {"kcud1", TBaseKey::Down}, {"kcuf1", TBaseKey::Right},
    {"kcub1", TBaseKey::Left}, {"khome", TBaseKey::Home}, {"kend", TBaseKey::End},
    {"kpp", TBaseKey::PgUp}, {"knp", TBaseKey::PgDn}, {"kich1", TBaseKey::Ins},
    {"kdch1", TBaseKey::Del}};
  // Names of the modified forms: shifted (standard) and NAME<digit> (extended, digit =
  // 1 + modifier bits).
  static constexpr TName modified[] = {
    {"kUP", TBaseKey::Up}, {"kDN", TBaseKey::Down}, {"kRIT", TBaseKey::Right},
    {"kLFT", TBaseKey::Left}, {"kHOM", TBaseKey::Home}, {"kEND", TBaseKey::End},
    {"kPRV", TBaseKey::PgUp}, {"kNXT", TBaseKey::PgDn}, {"kIC", TBaseKey::Ins},
    {"kDC", TBaseKey::Del}};
  auto add = [this](const std::string& seq, TBaseKey key, int mods) {
    if (seq.size() > 1 && seq[0] == '\x1b') Decoder.AddSequence(seq, key, mods);
  };
  for (const auto& k : plain) add(TerminfoString(k.Name), k.Key, 0);
  for (const auto& k : modified) {
    add(TerminfoString(k.Name), k.Key, tmShift);
    for (int d = 2; d <= 8; ++d) add(TerminfoString((std::string(k.Name) + char('0' + d)).c_str()), k.Key, d - 1);
  }
  add(TerminfoString("kcbt"), TBaseKey::Tab, tmShift);
  // kf1..kf60: F1..F12, then Shift, Ctrl, Ctrl+Shift and Alt forms of the same twelve.
  static constexpr int groupMods[] = {0, tmShift, tmCtrl, tmCtrl | tmShift, tmAlt};
  for (int n = 1; n <= 60; ++n) {
    int f = (n - 1) % 12, group = (n - 1) / 12;
    add(TerminfoString(("kf" + std::to_string(n)).c_str()),
        static_cast<TBaseKey>(static_cast<int>(TBaseKey::F1) + f), groupMods[group]);
  }
}

void TCursesDriver::Enter() {
  tcsetattr(gInFd, TCSANOW, &gRaw);
  Write(EnterSeq);
  Writer->Invalidate();
  Active = true;
  gActive = 1;
}

void TCursesDriver::Leave() {
  if (!Active) return;
  Active = false;
  gActive = 0;
  Write(LeaveSeq);
  tcsetattr(gInFd, TCSANOW, &gOrig);
}

void TCursesDriver::Write(const std::string& s) {
  size_t done = 0;
  while (done < s.size() && !TerminalGone) {
    ssize_t n = write(Options.OutFd, s.data() + done, s.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      Written += static_cast<uint64_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{Options.OutFd, POLLOUT, 0};
      poll(&p, 1, 1000);
    } else {
      TerminalGone = true;
    }
  }
}

bool TCursesDriver::ReadSize() {
  winsize ws{};
  int cols = 0, rows = 0;
  if (ioctl(Options.OutFd, TIOCGWINSZ, &ws) == 0 || ioctl(Options.InFd, TIOCGWINSZ, &ws) == 0) {
    cols = ws.ws_col;
    rows = ws.ws_row;
  }
  if (cols <= 0) cols = std::max(TerminfoNumber("cols"), 0);
  if (rows <= 0) rows = std::max(TerminfoNumber("lines"), 0);
  if (cols <= 0) cols = 80;
  if (rows <= 0) rows = 24;
  bool changed = cols != Cols || rows != Rows;
  Cols = cols;
  Rows = rows;
  return changed;
}

int64_t TCursesDriver::NowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void TCursesDriver::Flush(const TScreenFrame& frame) {
  if (!Active || HungUp()) return;
  std::string out;
  Writer->Render(frame, Cols, Rows, out);
  if (!out.empty()) Write(out);
}

void TCursesDriver::HandleSignalBytes(bool& resized) {
  char buf[64];
  ssize_t n;
  while ((n = read(gPipe[0], buf, sizeof buf)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      switch (buf[i]) {
        case 'W':
          ReadSize();
          Writer->Invalidate();
          resized = true;
          break;
        case 'H':
          HangupAsked = true;
          break;
        case 'C':  // continued after a stop: take the terminal again
          if (Active) {
            Enter();
            ReadSize();
            resized = true;
          }
          break;
        default:
          break;
      }
    }
  }
}

bool TCursesDriver::GetEvent(TEvent& event, int timeoutMs) {
  const int64_t deadline = timeoutMs < 0 ? -1 : NowMs() + timeoutMs;
  for (;;) {
    int64_t now = NowMs();
    if (HungUp()) {
      // Delivered again (at most four times a second) so a nested loop that missed it ends too.
      if (LastHangupMs < 0 || now - LastHangupMs >= 250) {
        LastHangupMs = now;
        event = TEvent::Command(cmDriverHangup);
        return true;
      }
    } else if (ResizePending) {
      ResizePending = false;
      event = TEvent::Command(cmDriverResized);
      return true;
    }
    bool timedOut = Decoder.Pending() && now - LastInputMs >= EscDelay;
    while (Decoder.Next(event, timedOut)) {
      if (event.What & evMouse) {
        if (!Mouse.Translate(event, now)) continue;
      } else {
        Mouse.OtherInput(now);
      }
      return true;
    }
    if (Mouse.Auto(event, now)) return true;

    int wait = deadline < 0 ? -1 : static_cast<int>(std::max<int64_t>(deadline - now, 0));
    auto atMost = [&wait](int64_t ms) {
      int m = static_cast<int>(std::max<int64_t>(ms, 0));
      if (wait < 0 || m < wait) wait = m;
    };
    if (Decoder.Pending()) atMost(LastInputMs + EscDelay - now);
    if (Mouse.AutoDue(now) >= 0) atMost(Mouse.AutoDue(now));
    if (HungUp()) atMost(LastHangupMs + 250 - now);
    bool expired = deadline >= 0 && now >= deadline;
    if (expired && !Decoder.Pending()) wait = 0;

    // After a hang-up the input only reports POLLHUP: leave it out, or poll would spin.
    pollfd fds[2] = {{gPipe[0], POLLIN, 0}, {HungUp() ? -1 : Options.InFd, POLLIN, 0}};
    int r = poll(fds, 2, wait);
    if (r < 0 && errno != EINTR) return false;
    if (r > 0 && (fds[0].revents & POLLIN)) {
      bool resized = false;
      HandleSignalBytes(resized);
      if (resized) ResizePending = true;
      continue;
    }
    if (r > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
      char buf[4096];
      ssize_t n = read(Options.InFd, buf, sizeof buf);
      if (n > 0) {
        LastReadBytes = n;
        Decoder.Feed(std::string_view(buf, static_cast<size_t>(n)));
        LastInputMs = NowMs();
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        TerminalGone = true;
      }
      continue;
    }
    if (expired && !Decoder.Pending()) return false;
    if (r == 0 && deadline >= 0 && NowMs() >= deadline && !Decoder.Pending() &&
        Mouse.AutoDue(NowMs()) != 0)
      return false;
  }
}

bool TCursesDriver::InputPending() {
  if (!Active || HungUp()) return false;
  if (Decoder.Pending()) return true;
  // Typing comes a few bytes at a time: only after a large read (a paste, keys typed
  // ahead) is it worth a system call to look for more.
  if (LastReadBytes < 64) return false;
  pollfd p{Options.InFd, POLLIN, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

void TCursesDriver::Suspend() {
  if (!Active) return;
  Leave();
  gSuspended = 1;
}

void TCursesDriver::Resume() {
  if (Active) return;
  gSuspended = 0;
  Enter();
  if (ReadSize()) ResizePending = true;
}

bool TCursesDriver::RequestSize(int cols, int rows) {
  if (!Active || HungUp() || cols <= 0 || rows <= 0) return false;
  if (cols == Cols && rows == Rows) return true;
  const TPoint before{Cols, Rows};
  Write("\x1b[8;" + std::to_string(rows) + ";" + std::to_string(cols) + "t");
  // A terminal that obeys sends SIGWINCH within a moment; one that ignores the request
  // (tmux, a default xterm) sends nothing, so the wait is short. Input waits meanwhile.
  const int64_t deadline = NowMs() + SizeWaitMs;
  for (int64_t left = SizeWaitMs; left > 0 && !HungUp(); left = deadline - NowMs()) {
    pollfd p{gPipe[0], POLLIN, 0};
    int r = poll(&p, 1, static_cast<int>(left));
    if (r < 0 && errno != EINTR) break;
    if (r > 0) {
      bool resized = false;
      HandleSignalBytes(resized);
      if (resized) ResizePending = true;
      if (Size() != before) break;
    }
  }
  if (ReadSize()) {  // a resize whose signal was missed
    Writer->Invalidate();
    ResizePending = true;
  }
  return Size() != before;
}

void TCursesDriver::Beep() {
  std::string bel = TerminfoString("bel");
  Write(bel.empty() ? "\a" : bel);
}

int TCursesDriver::Colors() const { return Writer->Caps().Colors; }
