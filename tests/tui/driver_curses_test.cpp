// The terminal driver on a pseudo-terminal: modes in and out, output of a second
// frame, input decoding, signals, a lost terminal, a fatal signal.
#include "tui/driver/curses_driver.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "base/termination.h"
#include "driver_fixture.h"
#include "escapes.h"
#include "screen_match.h"
#include "tui/driver/signals.h"
#include "tui/driver/terminfo.h"
#include "vterm_reference.h"

#include <sys/resource.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool Has(const std::string& s, const std::string& what) { return s.find(what) != std::string::npos; }

class TPty {
 public:
  TPty(int cols = 80, int rows = 25) {
    Master = posix_openpt(O_RDWR | O_NOCTTY);
    if (Master < 0 || grantpt(Master) != 0 || unlockpt(Master) != 0) return;
    Slave = open(ptsname(Master), O_RDWR | O_NOCTTY);
    fcntl(Master, F_SETFL, fcntl(Master, F_GETFL) | O_NONBLOCK);
    SetSize(cols, rows);
    tcgetattr(Slave, &Original);
  }
  ~TPty() {
    if (Slave >= 0) close(Slave);
    if (Master >= 0) close(Master);
  }
  bool Ok() const { return Master >= 0 && Slave >= 0; }
  void SetSize(int cols, int rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(Master, TIOCSWINSZ, &ws);
  }
  // Everything the program wrote so far.
  std::string Read(int waitMs = 0) {
    std::string out;
    char buf[4096];
    for (;;) {
      ssize_t n = read(Master, buf, sizeof buf);
      if (n > 0) { out.append(buf, static_cast<size_t>(n)); continue; }
      pollfd p{Master, POLLIN, 0};
      if (waitMs > 0 && poll(&p, 1, waitMs) > 0) continue;
      return out;
    }
  }
  void Type(const std::string& bytes) { ASSERT_EQ(write(Master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  termios Modes() const {
    termios t{};
    tcgetattr(Slave, &t);
    return t;
  }
  TCursesOptions Options(const char* term = "xterm-256color") const {
    TCursesOptions o;
    o.InFd = o.OutFd = Slave;
    o.Term = term;
    o.EscDelayMs = 25;
    return o;
  }

  int Master = -1, Slave = -1;
  termios Original{};
};

using TFrame = TTestScreen;

class CursesDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LC_ALL", "C.UTF-8", 1);
    ASSERT_TRUE(Pty.Ok());
  }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
  TPty Pty;
};

TEST_F(CursesDriver, EntersAndRestoresTheTerminalModes) {
  {
    TCursesDriver d(Pty.Options());
    termios raw = Pty.Modes();
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON), 0u);
    // No key is a signal: Ctrl+C, Ctrl+\\ and Ctrl+Z reach the program as bytes.
    EXPECT_EQ(raw.c_lflag & ISIG, 0u);
    EXPECT_EQ(raw.c_cc[VSUSP], _POSIX_VDISABLE);
    EXPECT_EQ(raw.c_cc[VINTR], _POSIX_VDISABLE);
    EXPECT_EQ(raw.c_cc[VQUIT], _POSIX_VDISABLE);
    EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0u);  // Ctrl+S/Ctrl+Q reach the program
    std::string in = Pty.Read();
    EXPECT_TRUE(Has(in, "\x1b[?1049h")) << Show(in);              // alternate screen
    EXPECT_TRUE(Has(in, "\x1b[?1h\x1b=")) << Show(in);             // keypad
    EXPECT_TRUE(Has(in, "\x1b[?1000h\x1b[?1002h\x1b[?1006h")) << Show(in);
    EXPECT_TRUE(Has(in, "\x1b[?2004h")) << Show(in);              // bracketed paste
    EXPECT_EQ(d.Size(), (TPoint{80, 25}));
    EXPECT_EQ(d.Colors(), 16);
    EXPECT_TRUE(d.Utf8());
    TFrame f(80, 25);
    d.Flush(f.Frame());
  }
  std::string out = Pty.Read();
  for (const char* seq : {"\x1b[?2026l", "\x1b[r", "\x1b[?2004l", "\x1b[?1006l", "\x1b[?1002l", "\x1b[?1000l", "\x1b[0 q",
                          "\x1b[?25h", "\x1b[?1l", "\x1b[?1049l"})
    EXPECT_TRUE(Has(out, seq)) << Show(seq) << " missing in " << Show(out);
  termios back = Pty.Modes();
  EXPECT_EQ(back.c_lflag, Pty.Original.c_lflag);
  EXPECT_EQ(back.c_iflag, Pty.Original.c_iflag);
  EXPECT_EQ(back.c_oflag, Pty.Original.c_oflag);
}

TEST_F(CursesDriver, SecondFlushWritesOnlyTheChangedCells) {
  TCursesDriver d(Pty.Options());
  TFrame f(80, 25);
  f.Put(0, 0, " File  Edit ", 0x70);
  f.Put(10, 24, "1:1", 0x1F);
  f.Cursor = {0, 5};
  d.Flush(f.Frame());
  std::string first = Pty.Read();
  EXPECT_TRUE(Has(first, "\x1b[H\x1b[2J")) << Show(first);
  EXPECT_LT(first.size(), 300u) << Show(first);

  uint64_t before = d.BytesWritten();
  f.Put(0, 5, "\xE1", 0x1E);  // ß typed
  f.Put(12, 24, "2", 0x1F);   // the indicator follows
  f.Cursor = {1, 5};
  d.Flush(f.Frame());
  std::string second = Pty.Read();
  // The rendition is still the indicator's: the indicator first, then the letter.
  EXPECT_EQ(Show(second), Show("\x1b[25;13H2\x1b[6H\x1b[93m\xC3\x9F"));
  EXPECT_EQ(d.BytesWritten() - before, second.size());
  f.Put(1, 5, "x", 0x1E);
  f.Put(12, 24, "3", 0x1F);
  f.Cursor = {2, 5};
  d.Flush(f.Frame());
  // Typing from now on: 19 bytes a character, indicator included.
  EXPECT_EQ(Show(Pty.Read()), Show("x\x1b" "7\x1b[25;13H\x1b[97m3\x1b" "8"));

  d.Flush(f.Frame());  // nothing changed: nothing written
  EXPECT_EQ(Pty.Read(), "");
}

TEST_F(CursesDriver, FramesAreSynchronizedWhereTheTerminalSaysItCan) {
  // The answer to the mode query: set or reset means the terminal has the mode, 0 that it
  // does not know it. The answer is no key.
  for (const char* answer : {"\x1b[?2026;2$y", "\x1b[?2026;0$y"}) {
    const bool has = answer[8] == '2';
    TCursesDriver d(Pty.Options());
    std::string in = Pty.Read();
    EXPECT_TRUE(Has(in, "\x1b[?2026$p")) << Show(in);
    EXPECT_TRUE(Has(in, "\x1b[?69$p")) << Show(in);  // xterm-256color has smglr
    TFrame f(80, 25);
    d.Flush(f.Frame());
    EXPECT_FALSE(Has(Pty.Read(), "\x1b[?2026h"));  // no answer yet
    Pty.Type(answer);
    TEvent e;
    EXPECT_FALSE(d.GetEvent(e, 50)) << e.What;
    f.Put(3, 3, "x", 0x1E);
    d.Flush(f.Frame());
    std::string out = Pty.Read();
    if (has) {
      EXPECT_EQ(out.rfind("\x1b[?2026h", 0), 0u) << Show(out);
      EXPECT_TRUE(out.ends_with("\x1b[?2026l")) << Show(out);
    } else {
      EXPECT_FALSE(Has(out, "2026")) << Show(out);
    }
    d.Flush(f.Frame());  // nothing changed: not even the brackets
    EXPECT_EQ(Pty.Read(), "");
  }
}

TEST_F(CursesDriver, RowsMoveWithinMarginsWhereTheTerminalKeepsThem) {
  // libvterm answers the mode query as xterm does. Then the rows of a framed window move
  // within left and right margins, so that the frame and the scroll bar stay, and each
  // frame shows on it what it should; leaving ends the margins' mode.
  TVterm vt(80, 25);
  auto window = [](int top) {
    TFrame f(80, 25);
    const char* words[] = {"korla", "listing", "of", "the", "board", "moderator", "a"};
    for (int y = 1; y < 24; ++y) {
      const bool edge = y == 1 || y == 23;
      f.Put(0, y, std::string(80, edge ? '\xCD' : ' '), edge ? 0x1F : 0x1E);
      f.Put(0, y, edge ? "\xC9" : "\xBA", 0x1F);
      f.Put(79, y, edge ? "\xBB" : y == 2 ? "\x1E" : y == 22 ? "\x1F" : "\xB1", edge ? 0x1F : 0x31);
      if (edge) continue;
      std::string line = "line " + std::to_string(top + y);
      for (int k = 0; line.size() < 70; ++k) line += std::string(" ") + words[(top + y + k) % 7];
      f.Put(1, y, line.substr(0, 70), 0x1E);
    }
    f.Put(79, 3 + top / 4, "\xFE", 0x31);
    f.Put(3, 23, " " + std::to_string(top + 21) + ":1 ", 0x1E);
    f.Cursor = {1, 22};
    return f;
  };
  std::string left;
  {
    TCursesDriver d(Pty.Options());
    auto exchange = [&] {
      std::string out = Pty.Read(20);
      vt.Feed(out);
      std::string answers = vt.TakeAnswers();
      if (!answers.empty()) Pty.Type(answers);
      return out;
    };
    EXPECT_TRUE(Has(exchange(), "\x1b[?69$p"));
    TEvent e;
    EXPECT_FALSE(d.GetEvent(e, 50)) << e.What;  // the answers are no events
    int within = 0;  // scrolls within margins (the scroll bar's thumb moving may not be one)
    for (int top = 0; top < 8; ++top) {
      TFrame f = window(top);
      d.Flush(f.Frame());
      std::string out = exchange();
      ASSERT_EQ(Mismatch(vt.Shown(), f.Frame(), TTermCaps::Xterm()), "") << "frame " << top << ": " << Show(out);
      if (top == 0) continue;
      EXPECT_LT(out.size(), 160u) << Show(out);
      if (Has(out, "\x1b[S") && Has(out, "s\x1b[")) ++within;
    }
    EXPECT_GE(within, 5);
  }
  left = Pty.Read();
  EXPECT_TRUE(Has(left, "\x1b[?69l")) << Show(left);
}

TEST_F(CursesDriver, DecodesKeysAndMouseFromTheTerminal) {
  for (const char* term : {"xterm-256color", "tmux-256color", "screen-256color"}) {
    SCOPED_TRACE(term);
    std::string why;
    if (!TCursesDriver::Available(why, Pty.Options(term))) {
      ADD_FAILURE() << term << ": " << why;
      continue;
    }
    TCursesDriver d(Pty.Options(term));
    struct { std::string Bytes; uint16_t Code; } keys[] = {
      {"\x1b[1;5D", kbCtrlLeft}, {"\x1bOP", kbF1}, {"\x1b[17;2~", kbShiftF6},
      {"\x1b[15;5~", kbCtrlF5}, {"\x1b[1;3R", kbAltF3}, {"\x1b[3;2~", kbShiftDel},
      {"\x1b[2;5~", kbCtrlIns}, {"\x1b[1~", kbHome}, {"\x1b[4~", kbEnd}, {"\x1bx", kbAltX},
      {"\x13", kbCtrlS}, {"\x11", kbCtrlQ}, {"\r", kbEnter}, {"\x1b\x7f", kbAltBack},
      {"\x1b", kbEsc}};
    for (const auto& k : keys) {
      Pty.Type(k.Bytes);
      TEvent e;
      ASSERT_TRUE(d.GetEvent(e, 2000)) << Show(k.Bytes);
      EXPECT_EQ(e.What, evKeyDown) << Show(k.Bytes);
      EXPECT_EQ(e.KeyDown.KeyCode, k.Code) << Show(k.Bytes);
    }
    Pty.Type("\x1b[<0;5;3M");
    TEvent e;
    ASSERT_TRUE(d.GetEvent(e, 2000));
    EXPECT_EQ(e.What, evMouseDown);
    EXPECT_EQ(e.Mouse.Where, (TPoint{4, 2}));
    // Held and nothing else comes: evMouseAuto.
    ASSERT_TRUE(d.GetEvent(e, 2000));
    EXPECT_EQ(e.What, evMouseAuto);
    EXPECT_EQ(e.Mouse.Buttons, mbLeftButton);
    Pty.Type("\x1b[<0;5;3m");
    ASSERT_TRUE(d.GetEvent(e, 2000));
    EXPECT_EQ(e.What, evMouseUp);
    // Idle: no event, nothing written.
    Pty.Read();
    EXPECT_FALSE(d.GetEvent(e, 100));
    EXPECT_EQ(Pty.Read(), "");
  }
}

// Input pending means an event can be taken now: keys typed ahead in one read are, the
// start of an escape sequence that only its time-out can complete is not (the screen
// must not wait for it to show the key before).
TEST_F(CursesDriver, InputPendingOnlyForEventsThatCanBeTakenNow) {
  TCursesDriver d(Pty.Options());
  struct {
    std::string Bytes;
    uint16_t Second;  // the key after 'a'
    bool PendingAfterFirst;
  } cases[] = {{"ab", 'b', true}, {"a\x1b", kbEsc, false}, {"a\x1bx", kbAltX, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Show(c.Bytes));
    Pty.Type(c.Bytes);
    TEvent e;
    ASSERT_TRUE(d.GetEvent(e, 2000));
    EXPECT_EQ(e.KeyDown.CharCode(), 'a');
    EXPECT_EQ(d.InputPending(), c.PendingAfterFirst);
    ASSERT_TRUE(d.GetEvent(e, 2000));
    EXPECT_EQ(e.KeyDown.KeyCode, c.Second);
    EXPECT_FALSE(d.InputPending());
  }
}

TEST_F(CursesDriver, ResizeHangupAndTermination) {
  TCursesDriver d(Pty.Options());
  Pty.SetSize(100, 40);
  raise(SIGWINCH);
  TEvent e;
  ASSERT_TRUE(d.GetEvent(e, 2000));
  EXPECT_EQ(e.What, evCommand);
  EXPECT_EQ(e.Message.Command, cmDriverResized);
  EXPECT_EQ(d.Size(), (TPoint{100, 40}));
  TFrame f(100, 40);
  Pty.Read();
  d.Flush(f.Frame());
  EXPECT_TRUE(Has(Pty.Read(), "\x1b[2J"));  // repainted after the resize
  TerminationSignal = 0;
  raise(SIGTERM);
  EXPECT_EQ(TerminationSignal, SIGTERM);  // for a wait that cannot look at the events
  ASSERT_TRUE(d.GetEvent(e, 2000));
  EXPECT_EQ(e.Message.Command, cmDriverHangup);
  ASSERT_TRUE(d.GetEvent(e, 2000));  // comes again for a loop that missed it
  EXPECT_EQ(e.Message.Command, cmDriverHangup);
}

// A bracketed paste comes as one event once it ends; a termination signal while one is
// still coming is delivered at once, not after it.
TEST_F(CursesDriver, APasteIsOneEventAndTerminationDoesNotWaitForItsEnd) {
  TCursesDriver d(Pty.Options());
  std::string text(2000, 'p');
  Pty.Type("\x1b[200~" + text + "\r\nq\x1b[201~x");
  TEvent e;
  ASSERT_TRUE(d.GetEvent(e, 2000));
  ASSERT_EQ(e.What, evCommand);
  ASSERT_EQ(e.Message.Command, cmPasteText);
  EXPECT_EQ(*static_cast<const std::string*>(e.Message.InfoPtr), text + "\nq");
  ASSERT_TRUE(d.GetEvent(e, 2000));
  EXPECT_EQ(e.KeyDown.KeyCode, 'x');
  Pty.Type("\x1b[200~" + text);  // and the rest never comes
  TerminationSignal = 0;
  raise(SIGTERM);
  ASSERT_TRUE(d.GetEvent(e, 2000));
  EXPECT_EQ(e.Message.Command, cmDriverHangup);
}

TEST_F(CursesDriver, LostTerminalEndsWithoutHanging) {
  TCursesDriver d(Pty.Options());
  close(Pty.Master);
  Pty.Master = -1;
  TEvent e;
  ASSERT_TRUE(d.GetEvent(e, 5000));
  EXPECT_EQ(e.What, evCommand);
  EXPECT_EQ(e.Message.Command, cmDriverHangup);
  TFrame f(80, 25);
  d.Flush(f.Frame());  // returns: nothing to write to
}

TEST_F(CursesDriver, WithoutAnAlternateScreenTheLastScreenIsCleared) {
  // vt220 and linux have no smcup/rmcup: the frame would stay under the shell's prompt.
  struct Case { const char* Term; bool Cleared; } cases[] = {
      {"vt220", true}, {"linux", true}, {"xterm-256color", false}};
  for (const Case& c : cases) {
    {
      TCursesDriver d(Pty.Options(c.Term));
      TFrame f(80, 25);
      f.Put(0, 24, "F10 Menu", 0x70);
      d.Flush(f.Frame());
      Pty.Read();
    }
    std::string out = Pty.Read();
    EXPECT_EQ(Has(out, "\x1b[H\x1b[J") || Has(out, "\x1b[H\x1b[2J"), c.Cleared) << c.Term << ": " << Show(out);
  }
}

TEST_F(CursesDriver, SuspendGivesTheTerminalBackAndResumeRepaints) {
  TCursesDriver d(Pty.Options());
  TFrame f(80, 25);
  d.Flush(f.Frame());
  Pty.Read();
  d.Suspend();
  std::string left = Pty.Read();
  EXPECT_TRUE(Has(left, "\x1b[?1049l"));
  EXPECT_TRUE(Has(left, "\x1b[?2026l") && Has(left, "\x1b[r")) << Show(left);  // a frame held back ends
  EXPECT_EQ(Pty.Modes().c_lflag, Pty.Original.c_lflag);
  d.Flush(f.Frame());  // while suspended nothing is drawn
  EXPECT_EQ(Pty.Read(), "");
  d.Resume();
  EXPECT_EQ(Pty.Modes().c_lflag & (ECHO | ICANON), 0u);
  d.Flush(f.Frame());
  std::string out = Pty.Read();
  EXPECT_TRUE(Has(out, "\x1b[?1049h"));
  EXPECT_TRUE(Has(out, "\x1b[2J")) << Show(out);
}

TEST_F(CursesDriver, NonUtf8LocaleDrawsFramesWithLineDrawing) {
  setenv("LC_ALL", "C", 1);
  TCursesDriver d(Pty.Options());
  EXPECT_FALSE(d.Utf8());
  TFrame f(80, 25);
  f.Put(0, 1, "\xC9\xCD\xBB", 0x1F);
  d.Flush(f.Frame());
  std::string out = Pty.Read();
  EXPECT_TRUE(Has(out, "\x1b(0lqk")) << Show(out);
}

// Blanks in colour are erased with the entry's own el and ech; an entry without ech (screen-bce)
// gets the blanks written instead of xterm's erase.
TEST_F(CursesDriver, ErasesBlanksOnlyWithTheEntrysStrings) {
  struct {
    const char* Term;
    bool Ech;
  } cases[] = {{"xterm-256color", true}, {"screen-bce", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Term);
    std::string why;
    if (!TerminfoLoad(c.Term, -1, why)) {
      std::printf("skipped %s: %s\n", c.Term, why.c_str());
      continue;
    }
    TCursesDriver d(Pty.Options(c.Term));
    TFrame f(80, 25);
    const std::string text(40, 'x');
    f.Put(10, 5, text, 0x1E);  // middle of the row
    f.Put(40, 7, text, 0x1E);  // up to the end of the row
    d.Flush(f.Frame());
    Pty.Read();
    f.Put(10, 5, std::string(40, ' '), 0x1E);
    f.Put(40, 7, std::string(40, ' '), 0x1E);
    d.Flush(f.Frame());
    std::string out = Pty.Read();
    EXPECT_EQ(Has(out, "\x1b[40X"), c.Ech) << Show(out);
    EXPECT_TRUE(Has(out, "\x1b[K")) << Show(out);
    if (!c.Ech) {
      EXPECT_TRUE(Has(out, std::string(40, ' '))) << Show(out);
    }
  }
}

// Runs `child` in a process of its own on the pty; returns its wait status and output.
template <class F>
int RunChild(TPty& pty, std::string& out, F child) {
  pid_t pid = fork();
  if (pid == 0) {
    child();
    _exit(0);
  }
  if (pid < 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) out += pty.Read(20);
  out += pty.Read(50);
  return status;
}

// Forks a job of its own that shows "typed text" and then runs `rest` on its driver and
// frame, exiting with what `rest` returns; waits for the text and returns the job's pid.
template <class F>
pid_t StartJob(TPty& pty, F rest) {
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);  // a group of its own with a parent outside: a stop is not discarded
    TCursesDriver d(pty.Options());
    TFrame f(80, 25);
    f.Put(3, 3, "typed text", 0x1E);
    d.Flush(f.Frame());
    _exit(rest(d, f));
  }
  std::string out;
  while (pid > 0 && !Has(out, "typed text")) out += pty.Read(20);
  return pid;
}

int gHookRuns = 0;
int gHookFd = -1;

TEST_F(CursesDriver, FatalSignalRunsTheHookRestoresTheTerminalAndDies) {
  enum THook { hNone, hWrites, hFaults };
  struct TCase {
    int Signal;
    THook Hook;
    const char* Ran;  // what the hook wrote
  } cases[] = {
    {SIGSEGV, hWrites, "saved"}, {SIGBUS, hWrites, "saved"}, {SIGFPE, hWrites, "saved"},
    {SIGILL, hWrites, "saved"}, {SIGABRT, hWrites, "saved"},
    {SIGSEGV, hFaults, "saved"},  // a second fault in the hook: the first signal still ends it
    {SIGQUIT, hWrites, ""},       // asked for, not a crash: no saves
    {SIGSEGV, hNone, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(strsignal(c.Signal));
    SCOPED_TRACE(c.Hook);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::string out;
    int status = RunChild(Pty, out, [&] {
      close(fds[0]);
      gHookFd = fds[1];
      TCursesDriver d(Pty.Options());
      TFrame f(80, 25);
      d.Flush(f.Frame());
      if (c.Hook == hWrites) {
        SetFatalSignalHook([] { ssize_t r = write(gHookFd, "saved", 5); (void)r; });
      } else if (c.Hook == hFaults) {
        SetFatalSignalHook([] {
          if (++gHookRuns > 1) (void)!write(gHookFd, "twice", 5);
          ssize_t r = write(gHookFd, "saved", 5);
          (void)r;
          raise(SIGSEGV);
        });
      }
      if (c.Signal == SIGABRT) abort();
      raise(c.Signal);
    });
    close(fds[1]);
    char buf[64];
    ssize_t n = read(fds[0], buf, sizeof buf);
    close(fds[0]);
    EXPECT_EQ(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0), c.Ran);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), c.Signal);
    EXPECT_TRUE(Has(out, "\x1b[?1000l")) << Show(out);
    EXPECT_TRUE(Has(out, "\x1b[?2026l") && Has(out, "\x1b[r")) << Show(out);
    ASSERT_GE(out.size(), 20u);
    EXPECT_TRUE(Has(out.substr(out.size() - 20), "\x1b[?1049l")) << Show(out);
    termios back = Pty.Modes();
    EXPECT_EQ(back.c_lflag, Pty.Original.c_lflag);
    EXPECT_EQ(back.c_iflag, Pty.Original.c_iflag);
    tcsetattr(Pty.Slave, TCSANOW, &Pty.Original);
  }
}

TEST_F(CursesDriver, StopAndContinueTakeTheTerminalAgainAndRepaintAtOnce) {
  pid_t pid = StartJob(Pty, [](TCursesDriver& d, TFrame& f) {
    TEvent e;
    // No key comes: the continue alone must bring a repaint.
    bool got = d.GetEvent(e, 20000);
    if (!got || e.What != evCommand || e.Message.Command != cmDriverResized) return 3;
    d.Flush(f.Frame());
    return 0;
  });
  ASSERT_GE(pid, 0);
  kill(pid, SIGTSTP);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
  ASSERT_TRUE(WIFSTOPPED(status)) << status;
  // Given back while stopped: normal screen and the shell's modes.
  EXPECT_TRUE(Has(Pty.Read(50), "\x1b[?1049l"));
  EXPECT_EQ(Pty.Modes().c_lflag, Pty.Original.c_lflag);
  kill(pid, SIGCONT);
  std::string out;
  while (waitpid(pid, &status, WNOHANG) == 0) out += Pty.Read(20);
  out += Pty.Read(50);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(Has(out, "\x1b[?1049h")) << Show(out);
  EXPECT_TRUE(Has(out, "\x1b[2J")) << Show(out);
  EXPECT_TRUE(Has(out, "typed text")) << Show(out);
}

TEST_F(CursesDriver, CtrlZTypedStopsTheJobAndPastedIsText) {
  pid_t pid = StartJob(Pty, [](TCursesDriver& d, TFrame& f) {
    d.StopCheck = [] { return true; };
    TEvent e;
    // The paste first: its control bytes are text, dropped, and nothing stops.
    if (!d.GetEvent(e, 20000) || e.What != evCommand || e.Message.Command != cmPasteText) return 3;
    if (*static_cast<const std::string*>(e.Message.InfoPtr) != "a\nbcd") return 4;
    // Then Ctrl+Z alone: no key comes out, a repaint follows the continue.
    if (!d.GetEvent(e, 20000) || e.What != evCommand || e.Message.Command != cmDriverResized) return 5;
    d.Flush(f.Frame());
    // Ctrl+C and Ctrl+\\ typed are keys.
    for (uint16_t key : {kbCtrlC, uint16_t(0x1C)})
      if (!d.GetEvent(e, 20000) || e.What != evKeyDown || e.KeyDown.KeyCode != key) return 6;
    return 0;
  });
  ASSERT_GE(pid, 0);
  Pty.Type("\x1b[200~a\r\x1a\x03" "b\x1c\x1a" "cd\x1b[201~");
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, WUNTRACED | WNOHANG), 0);  // the paste stopped nothing
  Pty.Type("\x1a");
  ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
  ASSERT_TRUE(WIFSTOPPED(status)) << status;
  // Given back while stopped: normal screen and the shell's modes, signals and all.
  EXPECT_TRUE(Has(Pty.Read(50), "\x1b[?1049l"));
  EXPECT_EQ(Pty.Modes().c_lflag, Pty.Original.c_lflag);
  EXPECT_EQ(Pty.Modes().c_cc[VSUSP], Pty.Original.c_cc[VSUSP]);
  kill(pid, SIGCONT);
  std::string out;
  while (!Has(out, "typed text")) out += Pty.Read(20);
  out += Pty.Read(50);
  // Taken again once, not once more for the continue signal.
  EXPECT_EQ(out.find("\x1b[?1049h"), out.rfind("\x1b[?1049h")) << Show(out);
  EXPECT_TRUE(Has(out, "\x1b[?1049h")) << Show(out);
  EXPECT_EQ(Pty.Modes().c_lflag & ISIG, 0u);  // ours again
  Pty.Type("\x03\x1c");
  while (waitpid(pid, &status, WNOHANG) == 0) Pty.Read(20);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(CursesDriver, CtrlZWithoutAShellToComeBackToOnlyBeeps) {
  TCursesDriver d(Pty.Options());
  d.StopCheck = [] { return false; };
  TFrame f(80, 25);
  d.Flush(f.Frame());
  Pty.Read();
  Pty.Type("\x1a" "x");
  TEvent e;
  ASSERT_TRUE(d.GetEvent(e, 2000));
  EXPECT_EQ(e.What, evKeyDown);
  EXPECT_EQ(e.KeyDown.CharCode(), 'x');
  std::string out = Pty.Read(50);
  EXPECT_TRUE(Has(out, "\a")) << Show(out);
  EXPECT_FALSE(Has(out, "\x1b[?1049l")) << Show(out);  // the terminal stayed ours
}

TEST_F(CursesDriver, WriteBeyondTheFileSizeLimitFailsInsteadOfEndingTheProgram) {
  char name[] = "/tmp/kormail-fsize-XXXXXX";
  int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  std::string out;
  int status = RunChild(Pty, out, [&] {
    TCursesDriver d(Pty.Options());
    rlimit limit{1024, 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string block(4096, 'x');
    ssize_t n;
    while ((n = write(fd, block.data(), block.size())) > 0) {}
    _exit(n < 0 && errno == EFBIG ? 0 : 3);
  });
  close(fd);
  unlink(name);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(CursesDriverAvailable, SaysWhyItCannotRun) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  TCursesOptions o;
  o.InFd = fds[0];
  o.OutFd = fds[1];
  std::string why;
  EXPECT_FALSE(TCursesDriver::Available(why, o));
  EXPECT_EQ(why, "stdin is not a terminal");
  EXPECT_THROW(TCursesDriver{o}, std::runtime_error);
  close(fds[0]);
  close(fds[1]);
  TPty pty;
  o = pty.Options("no-such-terminal-type");
  EXPECT_FALSE(TCursesDriver::Available(why, o));
  EXPECT_EQ(why, "unknown terminal type 'no-such-terminal-type'");
  o = pty.Options("xterm-256color");
  EXPECT_TRUE(TCursesDriver::Available(why, o)) << why;
}

}  // namespace

namespace {

TEST_F(CursesDriver, WhileSuspendedInterruptsBelongToTheShell) {
  TCursesDriver d(Pty.Options());
  d.Suspend();
  raise(SIGINT);  // Ctrl+C typed in the shell
  raise(SIGQUIT);
  d.Resume();
  TEvent e;
  EXPECT_FALSE(d.GetEvent(e, 50));
  raise(SIGINT);  // outside the shell it asks the program to end
  ASSERT_TRUE(d.GetEvent(e, 2000));
  EXPECT_EQ(e.Message.Command, cmDriverHangup);
}

}  // namespace
