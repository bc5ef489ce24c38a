/*
 * Feeds raw terminal bytes to a TKeyDecoder and compares the events that come out with the
 * expected PC key codes, shift states, mouse reports, paste commands and lacking-character
 * commands. The two DecodeAll helpers do the feeding and draining, and tables drive the cases that
 * differ only in data. Unfinished input stays in the decoder between calls, so the tests for split
 * reads and time-outs pass one decoder through several calls in order. The timedOut argument plays
 * the part of the clock: false means that more bytes may follow, true that the wait is over.
 */
#include "tui/driver/key_decoder.h"

#include "base/commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/commands.h"

namespace {

// Feeds once, then calls Next until it has nothing more to give. Whatever Next holds back stays in
// d, so a later call with the same decoder goes on from there. With timedOut true an unfinished
// sequence is settled with the bytes at hand instead of being kept.
std::vector<TEvent> DecodeAll(TKeyDecoder& d, const std::string& bytes, bool timedOut = true) {
  d.Feed(bytes);
  std::vector<TEvent> out;
  TEvent e;
  while (d.Next(e, timedOut)) out.push_back(e);
  return out;
}

// The decoder dies on return, so this form suits events that carry their data in themselves. A
// paste event points to text the decoder holds; tests that read it must use the form above with a
// decoder that outlives the event.
std::vector<TEvent> DecodeAll(const std::string& bytes, bool timedOut = true) {
  TKeyDecoder d;
  return DecodeAll(d, bytes, timedOut);
}

// Makes a byte string readable in a failure message. The loop variable is unsigned so that bytes
// from 0x80 up compare as large numbers, not negative ones, and reach the hexadecimal branch: 0xC3
// prints as \xC3.
std::string Hex(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == 0x1b) out += "ESC";
    else if (c < 0x20 || c >= 0x7f) { char b[8]; snprintf(b, sizeof b, "\\x%02X", c); out += b; }
    else out += static_cast<char>(c);
  }
  return out;
}

// Shift is compared for equality with the whole ControlKeyState, so a case must list each flag it
// expects: Ctrl+Shift+Left needs kbCtrlShift | kbShift although its code is plain kbCtrlLeft.
struct TKeyCase {
  const char* What;
  std::string Bytes;
  uint16_t Code;
  uint16_t Shift;
};

// Sequences as xterm, tmux (TERM tmux-256color / screen-256color), rxvt and the Linux
// console send them.
const TKeyCase kKeyCases[] = {
  {"F1 SS3", "\x1bOP", kbF1, 0},
  {"F2 SS3", "\x1bOQ", kbF2, 0},
  {"F3 SS3", "\x1bOR", kbF3, 0},
  {"F4 SS3", "\x1bOS", kbF4, 0},
  {"F1 vt220", "\x1b[11~", kbF1, 0},
  {"F4 vt220", "\x1b[14~", kbF4, 0},
  {"F5", "\x1b[15~", kbF5, 0},
  {"F6", "\x1b[17~", kbF6, 0},
  {"F9", "\x1b[20~", kbF9, 0},
  {"F10", "\x1b[21~", kbF10, 0},
  {"F11", "\x1b[23~", kbF11, 0},
  {"F12", "\x1b[24~", kbF12, 0},
  {"F1 linux", "\x1b[[A", kbF1, 0},
  {"F5 linux", "\x1b[[E", kbF5, 0},
  {"Shift+F1 xterm", "\x1b[1;2P", kbShiftF1, kbShift},
  {"Shift+F1 old xterm", "\x1bO2P", kbShiftF1, kbShift},
  {"Shift+F6", "\x1b[17;2~", kbShiftF6, kbShift},
  {"Ctrl+F5", "\x1b[15;5~", kbCtrlF5, kbCtrlShift},
  {"Alt+F3 xterm", "\x1b[1;3R", kbAltF3, kbAltShift},
  {"Alt+F3 meta prefix", "\x1b\x1bOR", kbAltF3, kbAltShift},
  {"Alt+F10", "\x1b[21;3~", kbAltF10, kbAltShift},
  {"Ins", "\x1b[2~", kbIns, 0},
  {"Del", "\x1b[3~", kbDel, 0},
  {"Shift+Del", "\x1b[3;2~", kbShiftDel, kbShift},
  {"Shift+Del rxvt", "\x1b[3$", kbShiftDel, kbShift},
  {"Ctrl+Del", "\x1b[3;5~", kbCtrlDel, kbCtrlShift},
  {"Ctrl+Del rxvt", "\x1b[3^", kbCtrlDel, kbCtrlShift},
  {"Shift+Ins", "\x1b[2;2~", kbShiftIns, kbShift},
  {"Ctrl+Ins", "\x1b[2;5~", kbCtrlIns, kbCtrlShift},
  {"Home xterm", "\x1b[H", kbHome, 0},
  {"Home SS3", "\x1bOH", kbHome, 0},
  {"Home tmux", "\x1b[1~", kbHome, 0},
  {"Home rxvt", "\x1b[7~", kbHome, 0},
  {"End xterm", "\x1b[F", kbEnd, 0},
  {"End tmux", "\x1b[4~", kbEnd, 0},
  {"PgUp", "\x1b[5~", kbPgUp, 0},
  {"PgDn", "\x1b[6~", kbPgDn, 0},
  {"Up CSI", "\x1b[A", kbUp, 0},
  {"Up SS3 (keypad mode)", "\x1bOA", kbUp, 0},
  {"Down", "\x1bOB", kbDown, 0},
  {"Right", "\x1b[C", kbRight, 0},
  {"Left", "\x1b[D", kbLeft, 0},
  {"Shift+Up", "\x1b[1;2A", kbUp, kbShift},
  {"Shift+Right rxvt", "\x1b[c", kbRight, kbShift},
  {"Shift+End", "\x1b[1;2F", kbEnd, kbShift},
  {"Shift+PgDn", "\x1b[6;2~", kbPgDn, kbShift},
  {"Ctrl+Left", "\x1b[1;5D", kbCtrlLeft, kbCtrlShift},
  {"Ctrl+Right", "\x1b[1;5C", kbCtrlRight, kbCtrlShift},
  {"Ctrl+Right rxvt", "\x1bOc", kbCtrlRight, kbCtrlShift},
  {"Ctrl+Up", "\x1b[1;5A", kbCtrlUp, kbCtrlShift},
  {"Ctrl+Down", "\x1b[1;5B", kbCtrlDown, kbCtrlShift},
  {"Ctrl+Home", "\x1b[1;5H", kbCtrlHome, kbCtrlShift},
  {"Ctrl+End", "\x1b[1;5F", kbCtrlEnd, kbCtrlShift},
  {"Ctrl+PgUp", "\x1b[5;5~", kbCtrlPgUp, kbCtrlShift},
  {"Ctrl+PgDn", "\x1b[6;5~", kbCtrlPgDn, kbCtrlShift},
  {"Ctrl+Shift+Left", "\x1b[1;6D", kbCtrlLeft, kbCtrlShift | kbShift},
  {"Ctrl+Shift+End", "\x1b[1;6F", kbCtrlEnd, kbCtrlShift | kbShift},
  {"Alt+Up", "\x1b[1;3A", kbAltUp, kbAltShift},
  {"Shift+Tab", "\x1b[Z", kbShiftTab, kbShift},
  {"Enter", "\r", kbEnter, 0},
  {"keypad Enter", "\x1bOM", kbEnter, 0},
  {"Tab", "\t", kbTab, 0},
  {"Backspace DEL", "\x7f", kbBack, 0},
  {"Backspace BS", "\x08", kbBack, 0},
  {"Alt+Backspace", "\x1b\x7f", kbAltBack, kbAltShift},
  {"Alt+x", "\x1bx", kbAltX, kbAltShift},
  {"Alt+X", "\x1bX", kbAltX, kbAltShift},
  {"Alt+f", "\x1b" "f", kbAltF, kbAltShift},
  {"Alt+3", "\x1b" "3", kbAlt3, kbAltShift},
  {"Alt+0", "\x1b" "0", kbAlt0, kbAltShift},
  {"Alt+x modifyOtherKeys", "\x1b[27;3;120~", kbAltX, kbAltShift},
  {"Alt+x CSI u", "\x1b[120;3u", kbAltX, kbAltShift},
  {"Ctrl+A", "\x01", kbCtrlA, kbCtrlShift},
  {"Ctrl+Q (flow control off)", "\x11", kbCtrlQ, kbCtrlShift},
  {"Ctrl+S (flow control off)", "\x13", kbCtrlS, kbCtrlShift},
  {"Ctrl+Y", "\x19", kbCtrlY, kbCtrlShift},
  {"Ctrl+Z", "\x1a", kbCtrlZ, kbCtrlShift},
  {"letter", "a", 'a', 0},
  {"space", " ", ' ', 0},
  {"e acute (UTF-8)", "\xc3\xa9", 0x82, 0},
  {"sharp s (UTF-8)", "\xc3\x9f", 0xE1, 0},
  {"box corner (UTF-8)", "\xe2\x95\x94", 0xC9, 0},
  {"keypad plus", "\x1bOk", kbGrayPlus, 0},
};

// Runs each table row through a fresh decoder with the time up, so no row can be affected by bytes
// left over from the one before.
TEST(KeyDecoder, SequencesGiveTheirPcKeyCodes) {
  for (const auto& c : kKeyCases) {
    auto events = DecodeAll(c.Bytes);
    // The count must be asserted, since events[0] is read next. The checks after it only expect,
    // so one wrong row does not hide the others.
    ASSERT_EQ(events.size(), 1u) << c.What << " " << Hex(c.Bytes);
    EXPECT_EQ(events[0].What, evKeyDown) << c.What;
    EXPECT_EQ(events[0].KeyDown.KeyCode, c.Code)
        << c.What << " " << Hex(c.Bytes) << " gave 0x" << std::hex << events[0].KeyDown.KeyCode;
    EXPECT_EQ(events[0].KeyDown.ControlKeyState, c.Shift) << c.What << " " << Hex(c.Bytes);
  }
}

// Nothing separates the keys in the input, so each sequence has to end at its own last byte: D
// closes Esc [1;5D, and the Esc after it opens F1. One byte too many or too few taken would spoil
// the keys that follow.
TEST(KeyDecoder, SequencesRunTogetherSplitIntoKeys) {
  auto events = DecodeAll("a\x1b[1;5D\x1bOPb\x1b[3;2~\r");
  std::vector<uint16_t> codes;
  for (const auto& e : events) codes.push_back(e.KeyDown.KeyCode);
  EXPECT_EQ(codes, (std::vector<uint16_t>{'a', kbCtrlLeft, kbF1, 'b', kbShiftDel, kbEnter}));
}

// Esc is both a key and the first byte of the sequences, and only time tells them apart. The first
// call must give no event and report the byte as pending.
TEST(KeyDecoder, LoneEscWaitsForTheTimeout) {
  TKeyDecoder d;
  EXPECT_TRUE(DecodeAll(d, "\x1b", false).empty());
  EXPECT_TRUE(d.Pending());
  // An empty feed with timedOut true stands for the wait running out: the Esc kept from the
  // previous call now comes out as a key.
  auto events = DecodeAll(d, "", true);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].KeyDown.KeyCode, kbEsc);
  EXPECT_FALSE(d.Pending());
  // Two Esc presses are two Esc keys.
  events = DecodeAll(d, "\x1b\x1b", true);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].KeyDown.KeyCode, kbEsc);
}

// In a run the Esc nearest to what follows belongs to it, and the ones before it are keys. Cursor
// sequences can take one more Esc as an Alt prefix, so three Esc before [1;2A give one Esc and
// Alt+Up. A mouse report takes no such prefix, so of two Esc the first stays a key.
TEST(KeyDecoder, RunsOfEscAreOneEscKeyEach) {
  struct TCase {
    const char* What;
    std::string Bytes;
    std::vector<uint16_t> Codes;
  } cases[] = {
    {"three Esc", "\x1b\x1b\x1b", {kbEsc, kbEsc, kbEsc}},
    {"Esc before Alt+x", "\x1b\x1bx", {kbEsc, kbAltX}},
    {"Esc before Alt+Up", "\x1b\x1b\x1b[1;2A", {kbEsc, kbAltUp}},
    {"Esc before a mouse report", "\x1b\x1b[<0;1;1M", {kbEsc, 0}},
    {"Esc between letters", "a\x1b\x1b\x1b" "b", {'a', kbEsc, kbEsc, kbAltB}},
  };
  for (const auto& c : cases) {
    std::vector<uint16_t> codes;
    // An event that is no key is noted as 0, which keeps its place in the order; the mouse report
    // case expects that 0.
    for (const TEvent& e : DecodeAll(c.Bytes)) codes.push_back(e.What == evKeyDown ? e.KeyDown.KeyCode : 0);
    EXPECT_EQ(codes, c.Codes) << c.What;
  }
}

// Guards against a decoder that holds a long run of Esc until the time-out, or keeps it all in its
// buffer.
TEST(KeyDecoder, EscFloodDecodesWithoutWaitingAndKeepsLittle) {
  const std::string flood(30000, '\x1b');
  TKeyDecoder d;
  // Before the time-out only the last two may still start a sequence (Esc Esc [A).
  auto events = DecodeAll(d, flood + "x", false);
  ASSERT_EQ(events.size(), 30000u);  // the last Esc and the x are Alt+X
  EXPECT_EQ(events.back().KeyDown.KeyCode, kbAltX);
  EXPECT_FALSE(d.Pending());
  // The first round left nothing pending, so the count is exact: 30000 fed, 2 held, 29998
  // delivered. The time-out below then turns the two held bytes into two Esc keys.
  events = DecodeAll(d, flood, false);
  EXPECT_EQ(events.size(), 29998u);
  EXPECT_EQ(d.PendingBytes(), 2u);
  events = DecodeAll(d, "", true);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].KeyDown.KeyCode, kbEsc);
  EXPECT_FALSE(d.Pending());
}

// Takes at most 1000 keys after each piece of up to 4096 bytes, so unread input piles up: after
// the five pieces 5000 letters are out and 15000 wait. New bytes must be added behind the unread
// ones. As 4096 is no multiple of 26, a piece lost or repeated would break the run of the alphabet
// and show in the comparison.
TEST(KeyDecoder, LongInputFedInPiecesComesOutWhole) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += static_cast<char>('a' + i % 26);
  TKeyDecoder d;
  std::string got;
  TEvent e;
  for (size_t at = 0; at < text.size(); at += 4096) {
    d.Feed(std::string_view(text).substr(at, 4096));
    // A plain letter's key code is the letter itself, so the cast gives the text back.
    for (int k = 0; k < 1000 && d.Next(e); ++k) got += static_cast<char>(e.KeyDown.KeyCode);
  }
  while (d.Next(e)) got += static_cast<char>(e.KeyDown.KeyCode);
  EXPECT_EQ(got, text);
}

// Without the added sequence Esc Z could only be Alt+Z. Once Esc Z Z is known, Esc Z is also its
// beginning, so the decoder must hold it until the next byte or the time-out decides.
TEST(KeyDecoder, BeginningOfAnAddedSequenceWaitsForTheRest) {
  TKeyDecoder d;
  d.AddSequence("\x1bZZ", TBaseKey::Del, tmCtrl);
  EXPECT_TRUE(DecodeAll(d, "\x1bZ", false).empty());
  auto events = DecodeAll(d, "Z", false);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].KeyDown.KeyCode, kbCtrlDel);
  events = DecodeAll(d, "\x1bZ", true);  // the time is up: Alt+Z
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].KeyDown.KeyCode, kbAltZ);
}

// The three reads make up Esc [1;5C. Each unfinished state must give no event and lose no byte, or
// the 5 and the C would turn up as typed letters.
TEST(KeyDecoder, SequenceSplitAcrossReadsWaitsForTheRest) {
  TKeyDecoder d;
  EXPECT_TRUE(DecodeAll(d, "\x1b[1;", false).empty());
  EXPECT_TRUE(DecodeAll(d, "5", false).empty());
  auto events = DecodeAll(d, "C", false);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].KeyDown.KeyCode, kbCtrlRight);
  // Half a UTF-8 character waits too.
  EXPECT_TRUE(DecodeAll(d, "\xc3", false).empty());
  // 0xC3 announces a two-byte character and 0xA4 completes it: U+00E4, which is 0x84 in code page
  // 437.
  events = DecodeAll(d, "\xa4", false);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].KeyDown.KeyCode, 0x84);  // a umlaut
}

// Esc [ and Esc O open longer sequences, so they can be Alt keys only once the time is up. The
// bracket comes as the plain character with Alt in the shift state, while the O has a key code of
// its own, kbAltO.
TEST(KeyDecoder, EscThenBracketAfterTheTimeoutIsAltBracket) {
  auto events = DecodeAll("\x1b[", true);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].KeyDown.KeyCode, '[');
  EXPECT_EQ(events[0].KeyDown.ControlKeyState, kbAltShift);
  events = DecodeAll("\x1bO", true);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].KeyDown.KeyCode, kbAltO);
}

// Of the six items before the z only the euro sign, U+20AC, leaves an event. The two focus
// reports, the unknown sequence and the stray bytes 0xFF and 0x80 vanish, and the z behind them
// must still be read as a key.
TEST(KeyDecoder, UnknownInputIsDroppedAndUnmappableCharactersAreReported) {
  // Focus reports, an unknown CSI final, a character outside code page 437, broken UTF-8.
  auto events = DecodeAll("\x1b[I\x1b[O\x1b[99~\xe2\x82\xac\xff\x80z");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].What, evCommand);
  EXPECT_EQ(events[0].Message.Command, cmCharLacking);
  EXPECT_EQ(events[0].Message.InfoLong, 0x20AC);
  EXPECT_EQ(events[1].KeyDown.KeyCode, 'z');
}

// A character becomes a key only if its code page 437 byte stands for that same character on the
// way back. Otherwise the user would get a look-alike or, for the low codes, a control key; such
// input is reported as lacking instead.
TEST(KeyDecoder, OnlyCharactersThatComeBackAsThemselvesAreKeys) {
  // Lacking picks the branch below: a code point there means that a cmCharLacking command is
  // expected, 0 means a key with the code in Key.
  struct { const char* In; long Lacking; uint16_t Key; } cases[] = {
    {"\xc3\xa9", 0, 0x82},            // e acute
    {"\xc3\x9f", 0, 0xE1},            // sharp s
    {"\xce\xb2", 0x3B2, 0},           // Greek beta: 0xE1 would come back as the sharp s
    {"\xce\xbc", 0x3BC, 0},           // Greek mu for the micro sign
    {"\xe2\x98\xba", 0x263A, 0},     // the smiley of 0x01 is not Ctrl+A
    {"\xe2\x8c\x82", 0x2302, 0},     // the house of 0x7F
    {"\xf0\x9f\x98\x80", 0x1F600, 0},  // an emoji
    {"\x1b[8364u", 0x20AC, 0},         // the euro sign as a CSI u key
    {"\x1b[128512u", 0x1F600, 0},      // an emoji as a CSI u key
  };
  for (const auto& c : cases) {
    auto events = DecodeAll(c.In);
    ASSERT_EQ(events.size(), 1u) << c.In;
    if (c.Lacking) {
      EXPECT_EQ(events[0].What, evCommand) << c.In;
      EXPECT_EQ(events[0].Message.Command, cmCharLacking) << c.In;
      EXPECT_EQ(events[0].Message.InfoLong, c.Lacking) << c.In;
    } else {
      EXPECT_EQ(events[0].What, evKeyDown) << c.In;
      EXPECT_EQ(events[0].KeyDown.KeyCode, c.Key) << c.In;
    }
  }
  // 1114112 is 0x110000, one past the last Unicode code point, and 55296 is 0xD800, the first
  // surrogate. As neither is a character, they must not be reported as lacking either.
  EXPECT_TRUE(DecodeAll("\x1b[1114112u\x1b[55296u").empty()) << "not characters at all: dropped";
  // In a paste it is left out, and the paste's command names the first one left out.
  TKeyDecoder d;
  auto pasted = DecodeAll(d, "\x1b[200~a\xe2\x82\xac" "b\xf0\x9f\x98\x80\x1b[201~", false);
  ASSERT_EQ(pasted.size(), 1u);
  EXPECT_EQ(pasted[0].Message.Command, cmPasteText);
  EXPECT_EQ(*static_cast<const std::string*>(pasted[0].Message.InfoPtr), "ab");
  // The code point sits above the low eight bits, which keeps it apart from the 1 that marks a
  // part of a stalled paste. The emoji came second and is not named.
  EXPECT_EQ(pasted[0].Message.InfoLong, 0x20AC << 8);
  pasted = DecodeAll(d, "\x1b[200~c\x1b[201~", false);
  ASSERT_EQ(pasted.size(), 1u);
  EXPECT_EQ(pasted[0].Message.InfoLong, 0) << "the next paste lacks nothing";
}

// Esc [ ? and 44 slashes are 47 bytes that never reach a final byte, and they are given up. The j
// would have ended a shorter sequence, but here it must come out as a letter like the k. Where the
// decoder gives up must depend on the bytes alone, not on how many of them one read brought.
TEST(KeyDecoder, OverlongSequenceIsDroppedAlikeWholeOrByteByByte) {
  const std::string bytes = "\x1b[?" + std::string(44, '/') + "j" + "k";
  std::vector<uint16_t> whole, split;
  for (const TEvent& e : DecodeAll(bytes, false)) whole.push_back(e.KeyDown.KeyCode);
  TKeyDecoder d;
  // One byte per read with the time never up, the most finely split input there can be.
  for (char c : bytes)
    for (const TEvent& e : DecodeAll(d, std::string(1, c), false)) split.push_back(e.KeyDown.KeyCode);
  EXPECT_EQ(whole, (std::vector<uint16_t>{'j', 'k'}));
  EXPECT_EQ(split, whole);
}

// With false passed to the constructor each byte is a character of its own: 0xE9 is e acute in
// Latin-1 and gives 0x82 at once. Read as UTF-8 it would be the start of a three-byte character.
TEST(KeyDecoder, Latin1InputWhenNotUtf8) {
  TKeyDecoder d(false);
  auto events = DecodeAll(d, "\xe9");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].KeyDown.KeyCode, 0x82);
}

// The sequences are added before any input is fed. Both then match in one read, and Esc Z Z is
// taken whole rather than as Alt+Z followed by a Z.
TEST(KeyDecoder, AddedSequencesWin) {
  TKeyDecoder d;
  d.AddSequence("\x1b[25~", TBaseKey::F1, tmShift);  // the Linux console's Shift+F1
  d.AddSequence("\x1bZZ", TBaseKey::Del, tmCtrl);
  auto events = DecodeAll(d, "\x1b[25~\x1bZZ");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].KeyDown.KeyCode, kbShiftF1);
  EXPECT_EQ(events[1].KeyDown.KeyCode, kbCtrlDel);
}

// Where counts from 0, though the terminal counts from 1. Buttons is 0 for wheel events, and Wheel
// is 0 for the others.
struct TMouseCase {
  const char* What;
  std::string Bytes;
  uint16_t Event;
  TPoint Where;
  uint8_t Buttons;
  uint8_t Wheel;
  uint16_t Shift;
};

// In the button number the low two bits name the button; 4 adds Shift, 8 Alt, 16 Ctrl, 32 motion
// and 64 the wheel, so 65 is wheel down. SGR reports are decimal and end in M for a press and m
// for a release: 5;3 becomes {4, 2}. X10 reports send each value as one byte with 32 added, so 40
// gives 40 - 33 = 7, and columns end at 255 - 32 = 223. An X10 release has button code 3, which
// names no button, hence Buttons 0.
const TMouseCase kMouseCases[] = {
  {"SGR left press", "\x1b[<0;5;3M", evMouseDown, {4, 2}, mbLeftButton, 0, 0},
  {"SGR left release", "\x1b[<0;5;3m", evMouseUp, {4, 2}, mbLeftButton, 0, 0},
  {"SGR right press", "\x1b[<2;1;1M", evMouseDown, {0, 0}, mbRightButton, 0, 0},
  {"SGR middle press", "\x1b[<1;80;25M", evMouseDown, {79, 24}, mbMiddleButton, 0, 0},
  {"SGR drag", "\x1b[<32;10;7M", evMouseMove, {9, 6}, mbLeftButton, 0, 0},
  {"SGR wheel up", "\x1b[<64;3;4M", evMouseWheel, {2, 3}, 0, mwUp, 0},
  {"SGR wheel down", "\x1b[<65;3;4M", evMouseWheel, {2, 3}, 0, mwDown, 0},
  {"SGR shift+press", "\x1b[<4;2;2M", evMouseDown, {1, 1}, mbLeftButton, 0, kbShift},
  {"SGR ctrl+press", "\x1b[<16;2;2M", evMouseDown, {1, 1}, mbLeftButton, 0, kbCtrlShift},
  {"SGR alt+press", "\x1b[<8;2;2M", evMouseDown, {1, 1}, mbLeftButton, 0, kbAltShift},
  {"SGR beyond 223 columns", "\x1b[<0;300;2M", evMouseDown, {299, 1}, mbLeftButton, 0, 0},
  {"X10 press", std::string("\x1b[M") + char(32) + char(33 + 4) + char(33 + 2), evMouseDown, {4, 2}, mbLeftButton, 0, 0},
  {"X10 release", std::string("\x1b[M") + char(32 + 3) + char(33) + char(33), evMouseUp, {0, 0}, 0, 0, 0},
  {"X10 wheel", std::string("\x1b[M") + char(32 + 65) + char(40) + char(40), evMouseWheel, {7, 7}, 0, mwDown, 0},
};

// Compares the fields a case expects to be 0 as well, so a wheel turn that also claimed a button
// would fail.
TEST(KeyDecoder, MouseReportsGivePositionButtonsWheelAndShift) {
  for (const auto& c : kMouseCases) {
    auto events = DecodeAll(c.Bytes);
    ASSERT_EQ(events.size(), 1u) << c.What;
    const TEvent& e = events[0];
    EXPECT_EQ(e.What, c.Event) << c.What;
    EXPECT_EQ(e.Mouse.Where, c.Where) << c.What << " at " << e.Mouse.Where.X << "," << e.Mouse.Where.Y;
    EXPECT_EQ(e.Mouse.Buttons, c.Buttons) << c.What;
    EXPECT_EQ(e.Mouse.Wheel, c.Wheel) << c.What;
    EXPECT_EQ(e.Mouse.ControlKeyState, c.Shift) << c.What;
  }
}

// Copies the text out, because InfoPtr points to a string that belongs to the decoder. It uses
// EXPECT because googletest's ASSERT macros work only in functions that return void. A null
// pointer counts as empty text.
std::string PasteOf(const TEvent& e) {
  EXPECT_EQ(e.What, evCommand);
  EXPECT_EQ(e.Message.Command, cmPasteText);
  return e.Message.InfoPtr ? *static_cast<const std::string*>(e.Message.InfoPtr) : "";
}

// Esc [200~ and Esc [201~ enclose the paste. What lies between them becomes one command instead of
// a key for each character, while the x before and the y after it remain ordinary keys.
TEST(KeyDecoder, BracketedPasteIsOneEvent) {
  TKeyDecoder d;  // holds the pasted text
  auto events = DecodeAll(d, "x\x1b[200~ab\r\nc\nd\te\x03\x1b[A\xc3\xa9\r\x1b[201~y");
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].KeyDown.KeyCode, 'x');
  // Each line end is one LF; Ctrl+C and the Esc of the cursor sequence are dropped (pasted
  // text runs no commands), the "[A" behind it is text; UTF-8 becomes CP437.
  EXPECT_EQ(PasteOf(events[1]), "ab\nc\nd\te[A\x82\n");
  EXPECT_EQ(events[1].Message.InfoLong, 0);
  EXPECT_EQ(events[2].KeyDown.KeyCode, 'y');
  EXPECT_EQ(events[2].KeyDown.ControlKeyState, 0);
}

// Cuts the input at two awkward places: between the CR and LF of one line end, and inside the
// closing sequence.
TEST(KeyDecoder, PasteEndSplitAcrossReads) {
  TKeyDecoder d;
  auto events = DecodeAll(d, "\x1b[200~\xc3\xa9\r", false);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(d.InPaste());
  EXPECT_TRUE(d.Pending());
  // The LF must join the CR of the previous read instead of making a second line end. Esc [20 may
  // be the start of the closing sequence, so it has to wait; taken as text it would leave "[20" in
  // the paste and the paste open.
  events = DecodeAll(d, "\nz\x1b[20", false);
  EXPECT_TRUE(events.empty());
  events = DecodeAll(d, "1~q", false);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(PasteOf(events[0]), "\x82\nz");  // the CR LF split across reads is one line end
  EXPECT_EQ(events[1].KeyDown.KeyCode, 'q');
  EXPECT_FALSE(d.InPaste());
}

// An InfoLong of 1 marks a part with more to come, and 0 marks the last one. That is why the
// closing sequence gives an event here even though no text is left, whereas a paste that was empty
// from the start gives none.
TEST(KeyDecoder, StalledPasteComesInParts) {
  TKeyDecoder d;
  auto events = DecodeAll(d, "\x1b[200~ab", false);
  EXPECT_TRUE(events.empty());
  TEvent e;
  ASSERT_TRUE(d.Next(e, true));  // the input stalled: what came so far is delivered
  EXPECT_EQ(PasteOf(e), "ab");
  EXPECT_EQ(e.Message.InfoLong, 1);
  // The part already delivered must not come again, nor an empty one, while the input is still
  // stalled.
  EXPECT_FALSE(d.Next(e, true));
  events = DecodeAll(d, "\x1b[201~", false);
  ASSERT_EQ(events.size(), 1u);  // the end of a paste delivered in parts closes it
  EXPECT_EQ(PasteOf(events[0]), "");
  EXPECT_EQ(events[0].Message.InfoLong, 0);
  events = DecodeAll(d, "\x1b[200~\x1b[201~", false);
  EXPECT_TRUE(events.empty());  // an empty paste is nothing
}

// A combining mark follows its letter, so the decoder has to look past the letter before it
// delivers the key. u and U+0308 become 0x81, but x with an acute accent is not in code page 437,
// so the x stays a key and the mark is reported by itself: five events in all.
TEST(KeyDecoder, DecomposedAccentsComposeInKeysAndPastes) {
  // "e" and U+0301 in one read is code page 437's e acute; a mark that composes with nothing
  // code page 437 has stays a lacking character.
  auto keys = DecodeAll("e\xCC\x81\xC3\xA9u\xCC\x88x\xCC\x81");
  ASSERT_EQ(keys.size(), 5u);
  EXPECT_EQ(keys[0].KeyDown.KeyCode, 0x82);
  EXPECT_EQ(keys[1].KeyDown.KeyCode, 0x82);
  EXPECT_EQ(keys[2].KeyDown.KeyCode, 0x81);
  EXPECT_EQ(keys[3].KeyDown.KeyCode, 'x');
  EXPECT_EQ(keys[4].What, evCommand);
  EXPECT_EQ(keys[4].Message.Command, cmCharLacking);
  TKeyDecoder d;
  // The same joining inside a paste: e and U+0301 give 0x82, i and U+0308 give 0x8B, and the
  // ready-made u umlaut gives 0x81. Marks that were joined must not count as left out.
  auto pasted = DecodeAll(d, "\x1b[200~Cafe\xCC\x81 nai\xCC\x88ve \xC3\xBC\x1b[201~");
  ASSERT_EQ(pasted.size(), 1u);
  EXPECT_EQ(PasteOf(pasted[0]), "Caf\x82 na\x8Bve \x81");
  EXPECT_EQ(pasted[0].Message.InfoLong, 0) << "nothing lacking";
}

// Replies of the form Esc [? mode ; value $ y go to ModeReports and give no event. The reports
// stay there from one call to the next, so the two are checked together at the end.
TEST(KeyDecoder, ModeRepliesAreNoKeys) {
  // The terminal's answers to mode queries, between typed keys and split across reads.
  TKeyDecoder d;
  auto keys = DecodeAll(d, "a\x1b[?2026;2$yb\x1b[?69;0$", false);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].KeyDown.KeyCode, 'a');
  EXPECT_EQ(keys[1].KeyDown.KeyCode, 'b');
  // The first y completes the reply held since the last read, so it is no letter. Esc [3$ has the
  // same dollar sign but no question mark, and is a key.
  keys = DecodeAll(d, "y\x1b[3$", true);
  ASSERT_EQ(keys.size(), 1u);  // rxvt's Shift+Del is still a key
  EXPECT_EQ(keys[0].KeyDown.KeyCode, kbShiftDel);
  ASSERT_EQ(d.ModeReports.size(), 2u);
  EXPECT_EQ(d.ModeReports[0].Mode, 2026);
  EXPECT_EQ(d.ModeReports[0].Value, 2);
  EXPECT_EQ(d.ModeReports[1].Mode, 69);
  EXPECT_EQ(d.ModeReports[1].Value, 0);
}

}  // namespace
