// The replace question names what goes by count.
#include "core/question_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// With several listings queued, the text names the last and counts the rest: messages 1 and 3 give
// message 3 with 1 more before it, 2 that go on a replace, and 2 + 1 = 3 sent when the new one is
// added.
TEST(ReplaceQuestion, SaysHowManyGoAndHowManyAreSent) {
  const TQueuedListing one{1, "ZRK.REP", "##Korla Conf List Update", "MODERATOR: Ann", ""};
  TQueuedListing three = one;
  three.Number = 3;
  const struct {
    std::vector<TQueuedListing> Queued;
    std::vector<std::string> Says;
  } cases[] = {
      {{one}, {"queued as message 1 of ZRK.REP:", "the queued one goes and this one is added", "both are sent"}},
      {{one, three},
       {"queued as message 3 of ZRK.REP\x0D(and 1 more before it)", "the 2 queued ones go and this one is added",
        "all 3 are sent"}},
  };
  for (const auto& c : cases) {
    const std::string text = ReplaceQuestionText(" 123", c.Queued);
    // Searching from position 0 accepts only a match at the very start, and the number's leading
    // blank must not show up doubled.
    EXPECT_EQ(text.rfind("Conference 123 is already", 0), 0u) << text;
    for (const std::string& s : c.Says) EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
  }
}

}  // namespace
