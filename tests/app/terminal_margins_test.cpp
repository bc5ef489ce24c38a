// The program itself on libvterm, a terminal that keeps left and right margins: once with
// its answers to the program's queries passed back (so the program moves rows within
// margins), once without them (as tmux, which answers none). Key for key, both screens
// must be the same, and the margins must save bytes.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "tui/escapes.h"
#include "tui/vterm_reference.h"

namespace fs = std::filesystem;

namespace {

class TProgramOnVterm {
 public:
  TProgramOnVterm(const fs::path& home, const std::string& file, bool answer) : Answer(answer), Vt(80, 25) {
    Master = posix_openpt(O_RDWR | O_NOCTTY);
    if (Master < 0 || grantpt(Master) != 0 || unlockpt(Master) != 0) return;
    const std::string slave = ptsname(Master);
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    ioctl(Master, TIOCSWINSZ, &ws);
    Pid = fork();
    if (Pid == 0) {
      setsid();
      int fd = open(slave.c_str(), O_RDWR);
      if (fd < 0) _exit(126);
      ioctl(fd, TIOCSCTTY, 0);
      dup2(fd, 0);
      dup2(fd, 1);
      dup2(fd, 2);
      if (fd > 2) close(fd);
      close(Master);
      if (chdir(home.c_str()) != 0) _exit(126);
      setenv("HOME", home.c_str(), 1);
      setenv("TERM", "xterm-256color", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      execl(KORMAIL_BINARY, "kormail", file.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    fcntl(Master, F_SETFL, fcntl(Master, F_GETFL) | O_NONBLOCK);
  }
  ~TProgramOnVterm() {
    if (Pid > 0) {
      kill(Pid, SIGKILL);
      waitpid(Pid, nullptr, 0);
    }
    if (Master >= 0) close(Master);
  }
  bool Started() const { return Master >= 0 && Pid > 0; }

  // Reads until the program has written nothing for quietMs (at most 3 s in all).
  void Settle(int quietMs = 25) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    char buf[65536];
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{Master, POLLIN, 0};
      if (poll(&p, 1, quietMs) <= 0) return;
      ssize_t n = read(Master, buf, sizeof buf);
      if (n <= 0) return;
      const std::string out(buf, static_cast<size_t>(n));
      Output += out;
      Vt.Feed(out);
      std::string answers = Vt.TakeAnswers();
      if (Answer && !answers.empty()) (void)!write(Master, answers.data(), answers.size());
    }
  }
  void Key(const std::string& bytes) {
    (void)!write(Master, bytes.data(), bytes.size());
    Settle();
  }
  TTermModel Screen() const { return Vt.Shown(); }
  // Ends the program with Alt+X; its exit status, or -1 when it has not ended within 20 s
  // (a loaded machine, a sanitizer build).
  int Quit() {
    Key("\x1bx");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (waitpid(Pid, &status, WNOHANG) == Pid) {
        Pid = -1;
        Settle();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      Settle(10);
    }
    return -1;
  }

  std::string Output;

 private:
  bool Answer;
  TVterm Vt;
  int Master = -1;
  pid_t Pid = -1;
};

// The first cell (or the cursor) where two screens show something different; "" when
// they agree.
std::string Difference(const TTermModel& a, const TTermModel& b) {
  for (int y = 0; y < a.Rows; ++y)
    for (int x = 0; x < a.Cols; ++x) {
      const TTermModel::TCell &p = a.At(x, y), &q = b.At(x, y);
      const bool blank = p.Ch == " " && !p.Rev && !p.Ul;  // a blank shows its background alone
      if (p.Ch != q.Ch || p.Bg != q.Bg || p.Rev != q.Rev || p.Ul != q.Ul || (!blank && p.Fg != q.Fg))
        return "cell " + std::to_string(x) + "," + std::to_string(y) + ": '" + p.Ch + "' " + std::to_string(p.Fg) +
               "/" + std::to_string(p.Bg) + " and '" + q.Ch + "' " + std::to_string(q.Fg) + "/" + std::to_string(q.Bg);
    }
  if (a.X != b.X || a.Y != b.Y) return "cursor " + std::to_string(a.X) + "," + std::to_string(a.Y);
  return "";
}

TEST(TerminalMargins, TheProgramShowsTheSameWithAndWithoutThem) {
  TScratchDir dir("margins", false);
  {
    std::ofstream f(dir.Path() / "LIST.TXT");
    for (int n = 1; n <= 400; ++n) f << "line " << n << " of the conference listing, as a moderator keeps it\n";
  }
  // Scrolls in the editor by lines and pages, and jumps; the documentation opened and
  // scrolled; the two windows tiled side by side, and each of them scrolled.
  std::vector<std::string> keys = {"\r"};
  auto add = [&keys](const char* key, int times) { keys.insert(keys.end(), static_cast<size_t>(times), key); };
  add("\x1b[B", 26);
  add("\x1b[6~", 3);
  add("\x1b[A", 24);
  keys.insert(keys.end(), {"\x1b[5~", "\x1b[6;5~", "\x1b[5;5~", "\x1bh", "b"});
  add("\x1b[B", 24);
  add("\x1b[6~", 2);
  keys.insert(keys.end(), {"\x1bw", "t"});
  add("\x1b[B", 25);
  keys.push_back("\x1b[17~");  // F6: the next window
  add("\x1b[B", 25);
  add("\x1b[6~", 2);

  // Both at once, key for key: a screen still being drawn is given more time before the
  // two count as different.
  fs::create_directories(dir.Path() / "with");
  fs::create_directories(dir.Path() / "without");
  const std::string file = (dir.Path() / "LIST.TXT").string();
  TProgramOnVterm with(dir.Path() / "with", file, true), without(dir.Path() / "without", file, false);
  ASSERT_TRUE(with.Started() && without.Started());
  with.Settle(200);
  without.Settle(200);
  std::vector<std::string> written[2];  // the output in answer to each key
  for (size_t i = 0; i < keys.size(); ++i) {
    const size_t at[2] = {with.Output.size(), without.Output.size()};
    with.Key(keys[i]);
    without.Key(keys[i]);
    std::string difference = Difference(with.Screen(), without.Screen());
    for (int more = 0; more < 50 && !difference.empty(); ++more) {
      with.Settle();
      without.Settle();
      difference = Difference(with.Screen(), without.Screen());
    }
    ASSERT_EQ(difference, "") << "after key " << i;
    written[0].push_back(with.Output.substr(at[0]));
    written[1].push_back(without.Output.substr(at[1]));
  }
  // What the keys were for: the documentation and the listing side by side, the listing
  // scrolled to its lines from 60.
  const TTermModel last = with.Screen();
  std::string shown;
  int documentation = 0;  // rows of the left window with text, none of it the listing's
  for (int y = 0; y < 25; ++y) {
    std::string left;
    for (int x = 0; x < 80; ++x) (x > 0 && x < 39 ? left : shown) += last.At(x, y).Ch;
    documentation += left.find_first_not_of(' ') != std::string::npos && !left.starts_with("line ");
  }
  EXPECT_NE(shown.find("\u2551line 6"), std::string::npos) << shown;
  EXPECT_GE(documentation, 15) << shown;
  EXPECT_EQ(with.Quit(), 0);
  EXPECT_EQ(without.Quit(), 0);
  // The keys that scroll by a line cost less, and all of them together too (a key may cost
  // a few bytes more: the scroll region kept for the next scroll keeps line feeds out).
  int cheaper = 0;
  size_t total[2] = {0, 0};
  for (size_t i = 0; i < keys.size(); ++i) {
    cheaper += written[0][i].size() < written[1][i].size();
    total[0] += written[0][i].size();
    total[1] += written[1][i].size();
  }
  EXPECT_GE(cheaper, 10);
  EXPECT_LT(total[0], total[1]);
  EXPECT_NE(with.Output.find("\x1b[?69h"), std::string::npos);
  EXPECT_EQ(without.Output.find("\x1b[?69h"), std::string::npos);
  EXPECT_NE(with.Output.find("\x1b[?69l"), std::string::npos) << "the mode ends with the program";
}

}  // namespace
