#include "tui/driver/curses_driver.h"

#include <fcntl.h>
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

#include "base/text_encoding.h"
#include "tui/driver/job_control.h"
#include "tui/driver/osc52.h"
#include "tui/driver/program_names.h"
#include "tui/driver/signals.h"
#include "tui/driver/terminfo.h"

namespace {

bool gInstance = false;  // one driver at a time: the signal state is global

bool Contains(std::string_view s, std::string_view what) { return s.find(what) != s.npos; }

// String capabilities taken as they stand.
struct TStringCap {
  const char* Name;
  std::string TTermCaps::*Field;
};
constexpr TStringCap kStringCaps[] = {
  {"clear", &TTermCaps::Clear}, {"sgr0", &TTermCaps::Sgr0}, {"bold", &TTermCaps::Bold},
  {"rev", &TTermCaps::Reverse}, {"smul", &TTermCaps::Underline},
  {"civis", &TTermCaps::CursorInvisible}, {"cnorm", &TTermCaps::CursorNormal},
  {"smacs", &TTermCaps::Smacs}, {"rmacs", &TTermCaps::Rmacs}, {"acsc", &TTermCaps::AcsChars},
  {"cr", &TTermCaps::Cr}, {"cub1", &TTermCaps::Cub1}, {"el", &TTermCaps::ClrEol},
  {"ind", &TTermCaps::Ind}, {"ri", &TTermCaps::Ri}, {"mgc", &TTermCaps::MarginsOff}};

struct TFlagCap {
  const char* Name;
  bool TTermCaps::*Field;
};
constexpr TFlagCap kFlagCaps[] = {
  {"am", &TTermCaps::AutoMargin}, {"xenl", &TTermCaps::EatNewline},
  {"bce", &TTermCaps::BackColorErase}};

// Moves with one number. Single: the entry's own string for a move of 1, if used. Where the
// entry spells a move (and its Single) exactly as xterm does, it is formatted directly:
// every new cursor position would otherwise go through the terminfo machine.
struct TMoveCap {
  const char* Name;
  const char* Single;
  std::function<std::string(int)> TTermCaps::*Field;
  const char* Ansi;
  const char* SingleAnsi;
};
constexpr TMoveCap kMoveCaps[] = {
  {"hpa", nullptr, &TTermCaps::Hpa, "\x1b[%i%p1%dG", nullptr},
  {"vpa", nullptr, &TTermCaps::Vpa, "\x1b[%i%p1%dd", nullptr},
  {"cuf", "cuf1", &TTermCaps::Cuf, "\x1b[%p1%dC", "\x1b[C"},
  {"cub", nullptr, &TTermCaps::Cub, "\x1b[%p1%dD", nullptr},
  {"cuu", "cuu1", &TTermCaps::Cuu, "\x1b[%p1%dA", "\x1b[A"},
  {"cud", nullptr, &TTermCaps::Cud, "\x1b[%p1%dB", nullptr},  // cud1 is a line feed on xterm
  {"ech", nullptr, &TTermCaps::Ech, "\x1b[%p1%dX", nullptr},
  {"indn", nullptr, &TTermCaps::Indn, "\x1b[%p1%dS", nullptr},
  {"rin", nullptr, &TTermCaps::Rin, "\x1b[%p1%dT", nullptr},
  {"il", "il1", &TTermCaps::Il, "\x1b[%p1%dL", "\x1b[L"},
  {"dl", "dl1", &TTermCaps::Dl, "\x1b[%p1%dM", "\x1b[M"},
};
// Strings with two numbers: the scroll region and the left and right margins.
struct TPairCap {
  const char* Name;
  std::function<std::string(int, int)> TTermCaps::*Field;
  const char* Ansi;
};
constexpr TPairCap kPairCaps[] = {
  {"csr", &TTermCaps::Csr, "\x1b[%i%p1%d;%p2%dr"},
  {"smglr", &TTermCaps::Margins, "\x1b[?69h\x1b[%i%p1%d;%p2%ds"},
};
constexpr const char* kAnsiCup = "\x1b[%i%p1%d;%p2%dH";
// xterm-256color's and xterm's spellings of the colour strings.
constexpr const char* kAnsiSetaf[] = {
  "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", "\x1b[3%p1%dm"};
constexpr const char* kAnsiSetab[] = {
  "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m", "\x1b[4%p1%dm"};

bool SpelledAs(const std::string& cap, std::initializer_list<const char*> forms) {
  for (const char* f : forms)
    if (cap == f) return true;
  return false;
}

// Expanding a parameterised string is costly and the same few values come back on every
// frame: each capability keeps what it expanded.
std::function<const std::string&(int, int)> Memo(std::string cap) {
  auto cache = std::make_shared<std::unordered_map<int64_t, std::string>>();
  return [cap = std::move(cap), cache](int p1, int p2) -> const std::string& {
    int64_t key = (static_cast<int64_t>(p1) << 32) | static_cast<uint32_t>(p2);
    auto it = cache->find(key);
    if (it == cache->end()) it = cache->emplace(key, TerminfoParam(cap, p1, p2)).first;
    return it->second;
  };
}

int ColorCount(int wanted, bool canSet) {
  int colors = TerminfoNumber("colors");
  if (wanted > 0) colors = wanted;
  else if (getenv("NO_COLOR") && *getenv("NO_COLOR")) colors = 2;
  if (!canSet) colors = std::min(colors, 2);
  return colors >= 16 ? 16 : colors >= 8 ? 8 : 2;
}

// The loaded entry's strings; the xterm forms fill the gaps of a sparse entry.
TTermCaps LoadCaps(bool utf8, int wantedColors) {
  TTermCaps c = TTermCaps::Xterm(16);
  const std::string setaf = TerminfoString("setaf"), setab = TerminfoString("setab");
  c.Colors = ColorCount(wantedColors, !setaf.empty() && !setab.empty());
  c.Utf8 = utf8;
  for (const auto& f : kFlagCaps) c.*f.Field = TerminfoFlag(f.Name);
  c.HeldWrap = c.AutoMargin && c.EatNewline;
  for (const auto& s : kStringCaps) c.*s.Field = TerminfoString(s.Name);
  std::string rep = TerminfoString("rep");
  c.Rep = Contains(rep, "\x1b[") && rep.back() == 'b';
  c.CursorShape = !TerminfoString("Ss").empty();
  c.SaveRestore = TerminfoString("sc") == "\x1b" "7" && TerminfoString("rc") == "\x1b" "8";

  const TTermCaps ansi = TTermCaps::Xterm(c.Colors);
  const std::string cupCap = TerminfoString("cup");
  if (SpelledAs(cupCap, {kAnsiCup})) {
    c.Cup = ansi.Cup;
  } else {
    auto cup = Memo(cupCap);
    c.Cup = [cup](int row, int col) { return cup(row, col); };
  }
  for (const auto& m : kMoveCaps) {
    std::string cap = TerminfoString(m.Name), one = m.Single ? TerminfoString(m.Single) : "";
    if (SpelledAs(cap, {m.Ansi}) && (!m.Single || SpelledAs(one, {m.SingleAnsi}))) {
      c.*m.Field = ansi.*m.Field;
    } else if (cap.empty()) {
      c.*m.Field = nullptr;
    } else {
      auto expand = Memo(cap);
      c.*m.Field = [expand, one](int n) { return n == 1 && !one.empty() ? one : expand(n, 0); };
    }
  }
  for (const auto& m : kPairCaps) {
    std::string cap = TerminfoString(m.Name);
    if (SpelledAs(cap, {m.Ansi})) {
      c.*m.Field = ansi.*m.Field;
    } else if (cap.empty()) {
      c.*m.Field = nullptr;
    } else {
      auto expand = Memo(cap);
      c.*m.Field = [expand](int a, int b) { return expand(a, b); };
    }
  }
  // The xterm spelling keeps the mode on between uses; any other sets and ends it each time.
  if (!SpelledAs(TerminfoString("smglr"), {kPairCaps[1].Ansi})) c.MarginsOn = c.MarginsAll = "";
  if (c.MarginsOff.empty()) c.Margins = nullptr;  // margins it could not end
  c.SetFg = c.SetBg = nullptr;
  auto colour = [&](const std::string& cap, const char* const (&forms)[2],
                    std::function<std::string(int)> TTermCaps::*field) {
    if (SpelledAs(cap, {forms[0], forms[1]})) {
      c.*field = ansi.*field;
    } else {
      auto expand = Memo(cap);
      c.*field = [expand](int n) { return expand(n, 0); };
    }
  };
  if (c.Colors > 2) {
    colour(setaf, kAnsiSetaf, &TTermCaps::SetFg);
    colour(setab, kAnsiSetab, &TTermCaps::SetBg);
  }
  return c;
}

bool TerminalIsUtf8() {
  std::setlocale(LC_ALL, "");
  return LocaleIsUtf8();
}

int EscDelayOf(int wanted) {
  if (wanted < 0) {
    const char* e = getenv("ESCDELAY");
    wanted = e && *e ? std::atoi(e) : 25;
  }
  return std::clamp(wanted, 0, 5000);
}

termios RawModesOf(const termios& original) {
  termios raw = original;
  // Bytes as typed: no break, parity or CR/NL handling; Ctrl+S/Ctrl+Q are keys, not flow control.
  raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  // Output as written: the screen writer places the cursor itself.
  raw.c_oflag &= ~OPOST;
  // No echo, no line editing and no signals from the keyboard: Ctrl+C, Ctrl+\\, Ctrl+Z and
  // Ctrl+V are bytes like any other, so that nothing pasted can stop or interrupt the
  // program. Ctrl+Z typed as a key stops it (StopJob); inside a paste it is text.
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | IEXTEN | ISIG);
  raw.c_cc[VINTR] = _POSIX_VDISABLE;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  // Eight data bits without parity, so UTF-8 and code page bytes pass whole.
  raw.c_cflag &= ~(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  // A read returns as soon as one byte is there; the Esc delay is timed by poll.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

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
  IsUtf8 = TerminalIsUtf8();
  Decoder.Utf8 = IsUtf8;
  EscDelay = EscDelayOf(Options.EscDelayMs);
  Writer = std::make_unique<TScreenWriter>(LoadCaps(IsUtf8, Options.Colors));
  BuildModeStrings();
  ClipboardCap = TerminfoString("Ms");
  // Whether the terminal draws frames whole (synchronized output) and keeps left and right
  // margins: it says so in its answers, which come as input. A terminal that does not
  // know the query ignores it; the first frame clears the screen in any case.
  ModeQuery = std::string("\x1b[?2026$p") + (Writer->Caps().Margins ? "\x1b[?69$p" : "");
  BuildKeyTable();
  if (tcgetattr(Options.InFd, &OriginalModes) != 0)
    throw std::runtime_error(std::string("cannot read the terminal modes: ") + std::strerror(errno));
  RawModes = RawModesOf(OriginalModes);
  if (!InstallSignalHandlers(why)) throw std::runtime_error(why);
  SetTerminalRestore(Options.InFd, Options.OutFd, OriginalModes, LeaveSeq);
  gInstance = true;
  ReadSize();
  Enter();
}

TCursesDriver::~TCursesDriver() {
  Leave();
  RemoveSignalHandlers();
  SetTerminalSuspended(false);
  gInstance = false;
}

void TCursesDriver::BuildModeStrings() {
  const TTermCaps& caps = Writer->Caps();
  // xterm: Alt sends Esc before the key (mode 1036), saved and given back on exit.
  const char* termName = Options.Term ? Options.Term : getenv("TERM");
  bool xterm = termName && std::strncmp(termName, "xterm", 5) == 0;
  // enacs designates the line-drawing set where smacs only shifts to it (screen, tmux).
  EnterSeq = TerminfoString("smcup") + (IsUtf8 ? "" : TerminfoString("enacs")) + TerminfoString("smkx") +
             "\x1b[?1000h\x1b[?1002h\x1b[?1006h\x1b[?2004h" +
             (xterm ? "\x1b[?1036s\x1b[?1036h" : "");
  // Without an alternate screen (linux, vt100, vt220) the program's last screen would stay,
  // the shell's prompt in the middle of it: leave a clear screen instead.
  const std::string rmcup = TerminfoString("rmcup");
  // Ended in the middle of a frame (a fatal signal, a stop), the terminal may still hold
  // the frame back (mode 2026) and have a scroll region or margins set: all three end.
  LeaveSeq = std::string("\x1b[?2026l") + (caps.Margins ? caps.MarginsOff : "") + (caps.Csr ? "\x1b[r" : "") +
             "\x1b[?2004l\x1b[?1006l\x1b[?1002l\x1b[?1000l" + caps.Sgr0 +
             (rmcup.empty() ? caps.Clear : "") + (IsUtf8 ? "" : caps.Rmacs) +
             (caps.CursorShape ? "\x1b[0 q" : "") + caps.CursorNormal +
             (xterm ? "\x1b[?1036r" : "") + TerminfoString("rmkx") + rmcup;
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
  tcsetattr(Options.InFd, TCSANOW, &RawModes);
  Write(EnterSeq);
  Write(ModeQuery);
  Writer->Invalidate();
  Active = true;
  SetTerminalActive(true);
  SetTerminalSuspended(false);
}

void TCursesDriver::Leave() {
  if (!Active) return;
  // In the terminal's own modes (a shell's, or a stop's until Enter) an interrupt or quit
  // typed is not ours.
  SetTerminalSuspended(true);
  Active = false;
  SetTerminalActive(false);
  Write(LeaveSeq);
  tcsetattr(Options.InFd, TCSANOW, &OriginalModes);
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
  TakeModeReports();
  // Where the terminal has synchronized output, it shows the frame once it is all there.
  static constexpr std::string_view kBegin = "\x1b[?2026h", kEnd = "\x1b[?2026l";
  std::string out(SyncOutput ? kBegin : std::string_view());
  const size_t start = out.size();
  Writer->Render(frame, Cols, Rows, out);
  if (out.size() == start) return;
  if (SyncOutput) out += kEnd;
  Write(out);
}

void TCursesDriver::TakeModeReports() {
  for (const TKeyDecoder::TModeReport& r : Decoder.ModeReports) {
    const bool known = r.Value == 1 || r.Value == 2;
    if (r.Mode == 2026) SyncOutput = known;
    if (r.Mode == 69) Writer->SetMarginsKnown(known);
  }
  Decoder.ModeReports.clear();
}

void TCursesDriver::HandleSignalBytes(bool& resized) {
  char buf[64];
  ssize_t n;
  while ((n = read(SignalPipe(), buf, sizeof buf)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      switch (buf[i]) {
        case sgResized:
          ReadSize();
          Writer->Invalidate();
          resized = true;
          break;
        case sgHangup:
          HangupAsked = true;
          break;
        case sgContinued:  // after a stop: take the terminal again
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
    auto next = [&] {
      if (!HavePeeked) return Decoder.Next(event, timedOut);
      event = Peeked;
      HavePeeked = false;
      return true;
    };
    while (next()) {
      if (IsStopKey(event)) {
        if (!StopJob()) continue;
        // Back after the continue: everything is painted again.
        event = TEvent::Command(cmDriverResized);
        return true;
      }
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
    pollfd fds[2] = {{SignalPipe(), POLLIN, 0}, {HungUp() ? -1 : Options.InFd, POLLIN, 0}};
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
        TakeModeReports();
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
  if (HavePeeked) return true;
  // Bytes that only a time-out can complete (a lone Esc) are no input to take now: the
  // screen is painted meanwhile rather than after the time-out.
  if (Decoder.Pending() && Decoder.Next(Peeked)) {
    HavePeeked = true;
    return true;
  }
  // Typing comes a few bytes at a time: only after a large read (a paste, keys typed
  // ahead) is it worth a system call to look for more.
  if (LastReadBytes < 64) return false;
  pollfd p{Options.InFd, POLLIN, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

bool TCursesDriver::IsStopKey(const TEvent& Event) {
  return Event.What == evKeyDown && Event.KeyDown.KeyCode == kbCtrlZ &&
         !(Event.KeyDown.ControlKeyState & (kbAltShift | kbShift));
}

bool TCursesDriver::StopJob() {
  if (!Active || HungUp()) return false;
  // Without a shell to continue it the stop would be discarded; the terminal stays ours.
  if (!(StopCheck ? StopCheck() : CanStopJob())) {
    Beep();
    return false;
  }
  Leave();
  kill(0, SIGTSTP);  // the whole job, as the terminal's stop character would; back after fg
  bool resized = false;
  HandleSignalBytes(resized);  // the continue's byte, taken while the terminal is not ours
  Enter();
  ReadSize();
  return true;
}

void TCursesDriver::Suspend() {
  if (!Active) return;
  Leave();
}

void TCursesDriver::Resume() {
  if (Active) return;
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
    pollfd p{SignalPipe(), POLLIN, 0};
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

namespace {
// The value of the program's clipboard variable, when it names one and it is set.
const char* ClipboardChoice() {
  const char* variable = ProgramNames().ClipboardVariable;
  return variable ? std::getenv(variable) : nullptr;
}
}  // namespace

bool TCursesDriver::SetClipboard(std::string_view text) {
  if (!Active || HungUp() || !Osc52Wanted(ClipboardChoice(), ClipboardSetting, !ClipboardCap.empty()))
    return false;
  const std::string seq = Osc52Sequence(ClipboardCap, ClipboardUtf8(text));
  if (seq.empty()) return false;
  Write(seq);
  return true;
}

std::string TCursesDriver::ClipboardNotice() const {
  if (!Active || !ClipboardCap.empty() || !Osc52Wanted(ClipboardChoice(), ClipboardSetting, true)) return {};
  const char* term = std::getenv("TERM");
  return std::string("Copied here only: TERM=") + (term ? term : "") +
         " lacks Ms; the setting clipboard=osc52 sends it";
}
