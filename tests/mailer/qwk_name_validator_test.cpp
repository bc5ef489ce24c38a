// The dialog's QWK name field refuses what the send refuses, with the send's words.
#include <gtest/gtest.h>

#include <string>

#include "core/board_rules.h"
#include "mailer/non_blank_validator.h"

namespace {

// Runs each name through the dialog's validator and through CheckBoardId, and expects the same
// verdict from both.
TEST(QwkNameValidator, TakesTheBoardIdRuleOfTheSend) {
  const struct {
    const char* Name;
    bool Valid;
  } cases[] = {{"ZRK", true},    {"zrk", true},   {"A1_-", true},     {"ZRK ", true},   {"1ZRK", false},
               {"_ZRK", false},  {"-ZRK", false}, {"SYSOP", false},   {"netmail", false}, {"../X", false},
               {"  ", false}};
  for (const auto& c : cases) {
    TQwkNameValidator v;
    EXPECT_EQ(v.IsValid(c.Name), c.Valid) << c.Name;
    // The name is cut at its first blank before this check: "ZRK " becomes "ZRK" and passes, while
    // two blanks become an empty name and fail.
    EXPECT_EQ(static_cast<bool>(CheckBoardId(std::string(c.Name).substr(0, std::string(c.Name).find(' ')))), c.Valid)
        << c.Name << ": the dialog and the send agree";
  }
}

}  // namespace
