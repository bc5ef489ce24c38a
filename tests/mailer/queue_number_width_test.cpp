// The queue window's number column grows with the count, so that no number is cut.
#include <gtest/gtest.h>

#include "mailer/queue_text.h"

TEST(QueueNumberWidthTest, TheNumberColumnIsAsWideAsTheCount) {
  struct {
    uint32_t Number;
    size_t Count;
    std::string Start;  // the line up to the blank after the number
  } cases[] = {{1, 1, "  1 "}, {7, 12, "  7 "}, {4983, 4983, "4983 "}, {12, 4983, "  12 "}, {89342, 89342, "89342 "}};
  for (const auto& c : cases) {
    TQueueEntry e;
    e.Message.Number = c.Number;
    e.Message.Header = std::string(128, ' ');
    const std::string line = QueueLine(e, TBoardControl{}, c.Count, 120);
    EXPECT_EQ(line.substr(0, c.Start.size()), c.Start) << c.Number << " of " << c.Count;
    EXPECT_EQ(QueueHeading(c.Count, 120).substr(0, c.Start.size()), std::string(c.Start.size() - 2, ' ') + "# ")
        << c.Count;
  }
}
