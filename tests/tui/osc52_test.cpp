// The OSC 52 sequence that hands copied text to the terminal's clipboard, and when it is sent.
#include <gtest/gtest.h>

#include "tui/driver/osc52.h"

namespace {

// Three bytes give four characters; one byte left over is padded with "==", two with "=". The last
// case has bytes above 0x7F and a zero byte, and needs its length of 3 given, as the literal would
// otherwise end at the zero.
TEST(Osc52, Base64OfEveryTailLength) {
  const struct {
    std::string In, Out;
  } cases[] = {{"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},      {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
               {std::string("\xFF\xFE\x00", 3), "//4A"}};
  for (const auto& c : cases) EXPECT_EQ(Base64(c.In), c.Out) << c.In;
}

// %p1 is filled with the clipboard letter c and %p2 with the Base64 text, so "hi" arrives as
// "aGk=".
TEST(Osc52, SequenceFollowsTheEntryOrTheXtermForm) {
  const std::string xterm = "\x1b]52;c;aGk=\a";
  EXPECT_EQ(Osc52Sequence("\x1b]52;%p1%s;%p2%s\a", "hi"), xterm);
  EXPECT_EQ(Osc52Sequence("", "hi"), xterm);
  // A terminator of its own is kept; a parameter code we do not fill gives the xterm form.
  EXPECT_EQ(Osc52Sequence("\x1b]52;%p1%s;%p2%s\x1b\\", "hi"), "\x1b]52;c;aGk=\x1b\\");
  EXPECT_EQ(Osc52Sequence("\x1b]52;%p1%d;%p2%s\a", "hi"), xterm);
  EXPECT_EQ(Osc52Sequence("\x1b]52;%p1%s\a", "hi"), xterm);  // no place for the text
  // The limit counts the text before encoding. One byte more gives no sequence at all, not a
  // shortened text.
  EXPECT_FALSE(Osc52Sequence("", std::string(MaxOsc52Bytes, 'x')).empty());
  EXPECT_TRUE(Osc52Sequence("", std::string(MaxOsc52Bytes + 1, 'x')).empty());
}

// A known word in the variable beats the setting, while an empty or unknown one leaves the choice
// to it. HasMs matters just when the outcome is Auto.
TEST(Osc52, TheVariableThenTheSettingThenTheEntryDecide) {
  const struct {
    const char* Env;
    TClipboardMode Setting;
    bool HasMs, Sent;
  } cases[] = {
      {nullptr, TClipboardMode::Auto, true, true},   {nullptr, TClipboardMode::Auto, false, false},
      {nullptr, TClipboardMode::Osc52, false, true}, {nullptr, TClipboardMode::Off, true, false},
      {"off", TClipboardMode::Osc52, true, false},   {"osc52", TClipboardMode::Off, false, true},
      {"auto", TClipboardMode::Off, true, true},     {"", TClipboardMode::Off, true, false},
      {"bogus", TClipboardMode::Osc52, false, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Osc52Wanted(c.Env, c.Setting, c.HasMs), c.Sent)
        << (c.Env ? c.Env : "(unset)") << " " << static_cast<int>(c.Setting) << " " << c.HasMs;
}

TEST(Osc52, TextGoesOutAsUtf8WithLfLineEnds) {
  // The input is CP437, where 0x81 is u umlaut and 0xE1 the sharp s.
  EXPECT_EQ(ClipboardUtf8("Gr\x81\xE1" "e\r\n\tx\xB0\n"), "Gr\xC3\xBC\xC3\x9F" "e\n\tx\xE2\x96\x91\n");
  TClipboardMode m = TClipboardMode::Auto;
  EXPECT_TRUE(ParseClipboardMode("off", m));
  EXPECT_EQ(m, TClipboardMode::Off);
  // A word that is not known must leave m untouched.
  EXPECT_FALSE(ParseClipboardMode("yes", m));
  EXPECT_EQ(m, TClipboardMode::Off);
}

}  // namespace
