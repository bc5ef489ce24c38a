/*
 * Tests a number field's validator in its three uses: judging finished text, judging text while it
 * is typed, and moving the value between text and an integer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tui/controls/range_validator.h"

namespace {

// The 23-digit number must be refused, not overflow into some value within the range.
TEST(RangeValidator, AcceptsOnlyWholeNumbersInTheRange) {
  TRangeValidator v(1, 9000);
  struct {
    const char* Text;
    bool Ok;
  } cases[] = {{"9000", true}, {"1", true}, {"+90", true}, {"0090", true}, {"0", false},
               {"9001", false}, {"", false}, {"+", false}, {"-5", false}, {"12a", false},
               {"1+2", false}, {" 90", false}, {"99999999999999999999999", false}};
  for (auto& c : cases) EXPECT_EQ(v.IsValid(c.Text), c.Ok) << '"' << c.Text << '"';
}

// Typing is judged by characters, not by value: "123" passes for -10 to 10 and is left for IsValid
// to refuse. A minus passes only where the range has negative numbers.
TEST(RangeValidator, TypingLetsOnlyDigitsAndPlusThrough) {
  TRangeValidator positive(1, 9000);
  TRangeValidator signedRange(-10, 10);
  struct {
    const char* Text;
    bool Positive, Signed;
  } cases[] = {{"123", true, true}, {"+1", true, true}, {"-1", false, true}, {"1a", false, false},
               {" ", false, false}, {"", true, true}};
  for (auto& c : cases) {
    std::string s = c.Text;
    EXPECT_EQ(positive.IsValidInput(s, false), c.Positive) << c.Text;
    EXPECT_EQ(signedRange.IsValidInput(s, false), c.Signed) << c.Text;
  }
  EXPECT_TRUE(signedRange.IsValid("-10"));
  EXPECT_FALSE(signedRange.IsValid("-11"));
}

TEST(RangeValidator, TransfersANumberOnlyWhenAsked) {
  TRangeValidator v(1, 9000);
  std::string s = "90";
  int32_t n = 0;
  // The return value is the number of bytes of data, so 0 tells the caller that the validator
  // transferred nothing.
  EXPECT_EQ(v.Transfer(s, &n, vtGetData), 0u);  // without voTransfer the text is the data
  v.Options |= voTransfer;
  // Asking for the size touches no data, so no buffer is needed.
  EXPECT_EQ(v.Transfer(s, nullptr, vtDataSize), sizeof(int32_t));
  EXPECT_EQ(v.Transfer(s, &n, vtGetData), sizeof(int32_t));
  EXPECT_EQ(n, 90);
  n = 4711;
  v.Transfer(s, &n, vtSetData);
  EXPECT_EQ(s, "4711");
}

}  // namespace
