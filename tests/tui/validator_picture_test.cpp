/*
 * Tests input pictures at two levels. MatchPicture is run directly on a table of cases and on
 * random ones: it returns a result and changes the text in place, raising letters or filling in
 * literals. TPXPictureValidator is then tested on top, with IsValidInput judging text while it is
 * typed and IsValid judging it when finished. Because the text can change, every caller here
 * passes a string of its own and reads it again afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "tui/controls/picture_validator.h"

namespace {

// Gives a failed comparison words instead of numbers. There is no default case, so a compiler can
// warn when a new result is not listed.
const char* Name(TPicResult r) {
  switch (r) {
    case prComplete: return "complete";
    case prIncomplete: return "incomplete";
    case prEmpty: return "empty";
    case prError: return "error";
    case prSyntax: return "syntax";
    case prAmbiguous: return "ambiguous";
    case prIncompNoFill: return "incompnofill";
  }
  return "?";
}

// With AutoFill, literals that must come next are appended: "123" becomes "123 " under the
// telephone picture, and stays "123" without it.
struct PictureCase {
  const char* Pic;
  const char* Input;
  bool AutoFill;
  TPicResult Result;
  const char* After;  // the input after matching (case changes, filled literals)
};

TEST(PictureValidator, MatchesCompletesOrRefusesAndFillsLiterals) {
  // In a picture # takes a digit, ? a letter, & a letter made upper case, ! any character with
  // letters made upper case, and @ any character. A * repeats, with a count if one follows, []
  // encloses an optional part, {} a group, a comma separates alternatives, and ; makes the next
  // character a literal.
  const PictureCase cases[] = {
      // the telephone picture
      {"### ###-####", "", false, prEmpty, ""},
      {"### ###-####", "1", true, prIncomplete, "1"},
      {"### ###-####", "123", true, prIncomplete, "123 "},
      {"### ###-####", "123", false, prIncomplete, "123"},
      {"### ###-####", "123 456", true, prIncomplete, "123 456-"},
      {"### ###-####", "123 456-7890", false, prComplete, "123 456-7890"},
      {"### ###-####", "1234", false, prError, "1234"},
      {"### ###-####", "12a", false, prError, "12a"},
      {"### ###-####", "123 456-78901", false, prError, "123 456-78901"},
      {"### ###-####", "123 456 7890", false, prComplete, "123 456-7890"},  // blank fills a literal
      // any text
      {"@*[@]", "", false, prEmpty, ""},
      {"@*[@]", "x", false, prComplete, "x"},
      {"@*[@]", " a b ", false, prComplete, " a b "},
      // upper-case letters
      {"&&&", "abc", false, prComplete, "ABC"},
      {"&&&", "ab", false, prIncomplete, "AB"},
      {"&&&", "a1c", false, prError, "A1c"},
      {"&&&", "abcd", false, prError, "ABCd"},
      {"!!", "a1", false, prComplete, "A1"},
      {"??", "aB", false, prComplete, "aB"},
      // groups with literals between
      {"{##}:{##}", "12", true, prIncomplete, "12:"},
      {"{##}:{##}", "12:34", false, prComplete, "12:34"},
      {"{##}:{##}", "12:3", false, prIncomplete, "12:3"},
      {"{##}:{##}", "123", false, prError, "123"},
      // counted repetition
      {"*3#", "123", false, prComplete, "123"},
      {"*3#", "12", false, prIncomplete, "12"},
      {"*3#", "1234", false, prError, "1234"},
      {"*#", "", false, prEmpty, ""},
      {"*#", "98765", false, prComplete, "98765"},
      {"*#", "9x", false, prError, "9x"},
      // alternatives, with auto-fill completing the only one that fits
      {"{Yes,No}", "Y", true, prComplete, "Yes"},
      {"{Yes,No}", "n", true, prComplete, "No"},
      {"{Yes,No}", "yes", false, prComplete, "Yes"},
      {"{Yes,No}", "No", false, prComplete, "No"},
      {"{Yes,No}", "Maybe", false, prError, "Maybe"},
      // optional parts
      {"#[#]", "1", false, prComplete, "1"},
      {"#[#]", "12", false, prComplete, "12"},
      {"#[#]", "123", false, prError, "123"},
      {"[+]##", "+12", false, prComplete, "+12"},
      {"[+]##", "12", false, prComplete, "12"},
      // a literal special character
      {"#;*#", "1*2", false, prComplete, "1*2"},
      {"#;*#", "1", true, prIncomplete, "1*"},
      // pictures that cannot work
      {"{##", "1", false, prSyntax, "1"},
      {"##]", "1", false, prSyntax, "1"},
      {"##;", "1", false, prSyntax, "1"},
      {"##*", "1", false, prSyntax, "1"},
      {"][", "1", false, prSyntax, "1"},
  };
  for (const PictureCase& c : cases) {
    std::string s = c.Input;
    // A refusal does not undo earlier changes: under "&&&" the input "a1c" fails at the digit but
    // is left as "A1c". Whoever needs the old text must keep a copy.
    TPicResult r = MatchPicture(c.Pic, s, c.AutoFill);
    EXPECT_STREQ(Name(r), Name(c.Result)) << c.Pic << " on \"" << c.Input << "\"";
    EXPECT_EQ(s, c.After) << c.Pic << " on \"" << c.Input << "\"";
  }
}

TEST(PictureValidator, RepetitionThatMatchesNothingEnds) {
  // A repeated optional part could match forever without taking input.
  std::string s = "b";
  // The optional part takes nothing from "b", so the repetition stops and the letter left over is
  // the error.
  EXPECT_EQ(MatchPicture("*[a]", s, false), prError);
  s = "aa";
  EXPECT_EQ(MatchPicture("*[a]", s, false), prComplete);
}

// Feeds the characters one by one the way an input line does: each keystroke is kept
// only when IsValidInput accepts the text with it.
std::string Type(TPXPictureValidator& v, const std::string& keys) {
  std::string data;
  for (char k : keys) {
    std::string s = data + k;
    // The whole of s is kept, not just the key, because IsValidInput may have filled in literals:
    // "12" and the key 3 give "123 ". A refused s is dropped with its changes.
    if (v.IsValidInput(s, false)) data = s;
  }
  return data;
}

TEST(PictureValidator, TypingTheTelephoneNumberFillsBlankAndDash) {
  TPXPictureValidator v("### ###-####", true);
  EXPECT_EQ(v.Status, vsOk);
  EXPECT_EQ(Type(v, "1234567890"), "123 456-7890");
  // 1 and 2 are taken, a and b refused, 3 brings the blank with it, x is refused and 4 follows the
  // blank.
  EXPECT_EQ(Type(v, "12ab3x4"), "123 4");  // letters refused
  // The last two digits find the picture full and are refused.
  EXPECT_EQ(Type(v, "123456789012"), "123 456-7890");
  TPXPictureValidator noFill("### ###-####", false);
  // Without filling, the 4 meets the place of the blank and is refused; the blank and the dash
  // have to be typed, as in the next check.
  EXPECT_EQ(Type(noFill, "1234"), "123");
  EXPECT_EQ(Type(noFill, "123 456-7"), "123 456-7");
}

// Text that IsValidInput lets pass on the way, such as "123 ", is not enough here: the picture
// must be complete unless the text is empty.
TEST(PictureValidator, IsValidAcceptsEmptyAndCompleteOnly) {
  TPXPictureValidator v("### ###-####", true);
  struct {
    const char* Text;
    bool Ok;
  } cases[] = {{"", true}, {"123 456-7890", true}, {"1234", false}, {"123 ", false},
               {"123 456-789", false}, {"abc", false}};
  for (auto& c : cases) EXPECT_EQ(v.IsValid(c.Text), c.Ok) << c.Text;
}

TEST(PictureValidator, BadPictureSetsSyntaxStatus) {
  TPXPictureValidator bad("{##", false);
  // The constructor checks the picture, so the status can be read before there is any input.
  EXPECT_EQ(bad.Status, vsSyntax);
  TPXPictureValidator none("", false);  // no picture: anything goes
  EXPECT_EQ(none.Status, vsOk);
  std::string s = "whatever";
  EXPECT_TRUE(none.IsValidInput(s, false));
  EXPECT_TRUE(none.IsValid(s));
}

}  // namespace

namespace {

// Random pictures and inputs from the picture alphabet: matching always ends, never
// reads or writes outside the input, and auto-fill only ever appends.
TEST(PictureValidator, RandomPicturesAlwaysEnd) {
  const std::string picChars = "#?&!@*{}[],;a1 -3";
  const std::string inChars = "a1 -Zx3,";
  // A fixed seed gives the same pictures on every run, so a failure can be repeated.
  unsigned seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    // Unsigned overflow wraps by definition. The low bits of such a generator repeat quickly, so
    // 15 higher ones are used, giving 0 to 32767.
    return (seed >> 16) & 0x7FFF;
  };
  for (int n = 0; n < 20000; ++n) {
    std::string pic, in;
    // Pictures have 1 to 10 characters and inputs 0 to 7, so the empty input is covered too.
    for (unsigned k = next() % 10 + 1; k > 0; --k) pic += picChars[next() % picChars.size()];
    for (unsigned k = next() % 8; k > 0; --k) in += inChars[next() % inChars.size()];
    std::string s = in;
    TPicResult r = MatchPicture(pic, s, next() % 2);
    // Only the length is compared, since matching may change the case of letters. A match that
    // never ended would show as a hanging test.
    ASSERT_GE(s.size(), in.size()) << pic << " / " << in;
    ASSERT_TRUE(r >= prComplete && r <= prIncompNoFill);
  }
}

}  // namespace
