// A size request to a real terminal on a pseudo-terminal: one that obeys (the master side
// answers the xterm request by resizing) and one that ignores it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <string>
#include <thread>

#include "tui/driver/curses_driver.h"

namespace {

struct SizeRequest : ::testing::Test {
  int Master = -1, Slave = -1;
  void SetUp() override {
    setenv("LC_ALL", "C.UTF-8", 1);
    Master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(Master, 0);
    ASSERT_EQ(grantpt(Master), 0);
    ASSERT_EQ(unlockpt(Master), 0);
    Slave = open(ptsname(Master), O_RDWR | O_NOCTTY);
    ASSERT_GE(Slave, 0);
    SetSize(80, 25);
  }
  void TearDown() override {
    if (Slave >= 0) close(Slave);
    if (Master >= 0) close(Master);
    std::setlocale(LC_ALL, "C");
  }
  void SetSize(int cols, int rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(Master, TIOCSWINSZ, &ws);
  }
  TCursesOptions Options() const {
    TCursesOptions o;
    o.InFd = o.OutFd = Slave;
    o.Term = "xterm-256color";
    o.EscDelayMs = 25;
    return o;
  }
  // Reads what the program writes until the xterm size request for rows appears (or the
  // time runs out); then, when obey, resizes like a terminal would.
  void Answer(int rows, bool obey, std::atomic<bool>& seen) {
    std::string out, want = "\x1b[8;" + std::to_string(rows) + ";80t";
    for (int i = 0; i < 200 && out.find(want) == std::string::npos; ++i) {
      pollfd p{Master, POLLIN, 0};
      if (poll(&p, 1, 50) > 0) {
        char buf[4096];
        ssize_t n = read(Master, buf, sizeof buf);
        if (n > 0) out.append(buf, static_cast<size_t>(n));
      }
    }
    seen = out.find(want) != std::string::npos;
    if (seen && obey) {
      SetSize(80, rows);
      raise(SIGWINCH);  // the test is not in the terminal's session: signal by hand
    }
  }
};

TEST_F(SizeRequest, ObeyedRequestReturnsWithTheNewSize) {
  TCursesDriver d(Options());
  std::atomic<bool> seen{false};
  std::thread terminal([&] { Answer(50, true, seen); });
  bool taken = d.RequestSize(80, 50);
  terminal.join();
  EXPECT_TRUE(seen);
  EXPECT_TRUE(taken);
  EXPECT_EQ(d.Size(), (TPoint{80, 50}));
  TEvent e;
  ASSERT_TRUE(d.GetEvent(e, 1000));
  EXPECT_EQ(e.Message.Command, cmDriverResized);  // the program lays out again
}

TEST_F(SizeRequest, IgnoredRequestReturnsFalseAndKeepsTheSize) {
  TCursesDriver d(Options());
  std::atomic<bool> seen{false};
  std::thread terminal([&] { Answer(50, false, seen); });
  EXPECT_FALSE(d.RequestSize(80, 50));
  terminal.join();
  EXPECT_TRUE(seen);
  EXPECT_EQ(d.Size(), (TPoint{80, 25}));
  EXPECT_TRUE(d.RequestSize(80, 25));  // the size it has is taken at once
}

}  // namespace
