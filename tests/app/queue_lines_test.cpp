// The queue window's lines: the number column grows with the count, so that no number is cut.
#include <gtest/gtest.h>

#include "app/queue_window.h"

namespace {
TQueueEntry EntryNumbered(uint32_t Number) {
  TQueueEntry e;
  e.Message.Number = Number;
  e.Message.Header = std::string(128, ' ');
  return e;
}
}  // namespace

TEST(QueueLinesTest, TheNumberColumnIsAsWideAsTheHighestNumber) {
  struct {
    uint32_t Number;
    size_t Count;
    std::string Start;  // the line up to the blank after the number
  } cases[] = {{1, 1, "  1 "}, {7, 12, "  7 "}, {4983, 4983, "4983 "}, {12, 4983, "  12 "}, {65536, 89342, "65536 "}};
  for (const auto& c : cases) {
    const std::string line = QueueLine(EntryNumbered(c.Number), 100, c.Count);
    EXPECT_EQ(line.substr(0, c.Start.size()), c.Start) << c.Number << " of " << c.Count;
    // The heading's number column is as wide.
    EXPECT_EQ(QueueHeading(100, c.Count).substr(0, c.Start.size()),
              std::string(std::max<size_t>(3, std::to_string(c.Count).size()) - 1, ' ') + "# ")
        << c.Count;
  }
}
