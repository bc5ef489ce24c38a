// Feeds arbitrary bytes and time-outs to TKeyDecoder. The first byte picks the mode:
//
// Bytes (bit 0 clear): the rest is chunks, each a header byte (bits 0-5: length - 1,
// bit 6: the time is up after it, bit 7: read only one event before the next chunk) and
// its bytes. Checked: at most kMaxPending bytes wait, none after a time-out; events are
// keys or mouse events with sane fields; never more events than bytes; and the events
// are the same when the bytes between two time-outs arrive in one read.
//
// Keys (bit 0 set): the rest picks whole key sequences from a list (one byte each: the
// entry, and where to cut it in two reads). The decoder must give exactly the events of
// the sequences picked, in order: nothing lost, nothing made up.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "base/commands.h"
#include "tui/driver/key_decoder.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
  }
}

std::string Describe(const TEvent& e) {
  char b[64];
  if (e.What == evCommand && e.Message.Command == cmPasteText)
    return "paste " + *static_cast<const std::string*>(e.Message.InfoPtr) + (e.Message.InfoLong ? "..." : "");
  if (e.What == evKeyDown)
    std::snprintf(b, sizeof b, "key %04x/%04x", e.KeyDown.KeyCode, e.KeyDown.ControlKeyState);
  else if (e.What == evCommand)
    std::snprintf(b, sizeof b, "lacking U+%04lX", static_cast<unsigned long>(e.Message.InfoLong));
  else
    std::snprintf(b, sizeof b, "mouse %x %d,%d b%x w%x s%x", e.What, e.Mouse.Where.X, e.Mouse.Where.Y,
                  e.Mouse.Buttons, e.Mouse.Wheel, e.Mouse.ControlKeyState);
  return b;
}

void AddTerminfoKeys(TKeyDecoder& d) {
  d.AddSequence("\x1b[25~", TBaseKey::F1, tmShift);  // the Linux console's Shift+F1
  d.AddSequence("\x1bOP", TBaseKey::F1);
  d.AddSequence("\x1b[1;2A", TBaseKey::Up, tmShift);
  d.AddSequence("\x1bZZ", TBaseKey::Del, tmCtrl);
}

// Takes events until none is complete; at most `limit` of them (0: no limit).
size_t Drain(TKeyDecoder& d, bool timedOut, std::vector<std::string>& out, size_t limit = 0) {
  size_t n = 0;
  TEvent e;
  while ((limit == 0 || n < limit) && d.Next(e, timedOut)) {
    Check(e.What == evKeyDown || e.What == evMouseDown || e.What == evMouseUp ||
              e.What == evMouseMove || e.What == evMouseWheel ||
              (e.What == evCommand && e.Message.Command == cmPasteText && e.Message.InfoPtr) ||
              (e.What == evCommand && e.Message.Command == cmCharLacking),
          "events are keys, mouse events, pastes or characters code page 437 lacks");
    if (e.What == evKeyDown) Check(e.KeyDown.KeyCode != 0, "a key has a code");
    else if (e.What == evCommand && e.Message.Command == cmCharLacking) Check(e.Message.InfoLong > 0x7F && e.Message.InfoLong <= 0x10FFFF, "a lacking character is beyond ASCII");
    else Check(e.Mouse.Where.X >= 0 && e.Mouse.Where.Y >= 0, "mouse positions are not negative");
    out.push_back(Describe(e));
    ++n;
  }
  if (limit == 0 || n < limit) {
    Check(d.PendingBytes() <= TKeyDecoder::kMaxPending, "pending bytes are bounded");
    if (timedOut) Check(!d.Pending(), "nothing waits after a time-out");
  }
  return n;
}

void FuzzBytes(const uint8_t* data, size_t size, bool utf8) {
  TKeyDecoder chunked(utf8), whole(utf8);
  AddTerminfoKeys(chunked);
  AddTerminfoKeys(whole);
  std::vector<std::string> got, want;
  std::string segment;  // the bytes since the last time-out
  size_t fed = 0;
  size_t i = 0;
  while (i < size) {
    uint8_t h = data[i++];
    size_t len = std::min<size_t>((h & 0x3F) + 1, size - i);
    std::string_view bytes(reinterpret_cast<const char*>(data + i), len);
    i += len;
    fed += len;
    bool timedOut = h & 0x40, one = h & 0x80;
    chunked.Feed(bytes);
    Drain(chunked, timedOut, got, one ? 1 : 0);
    segment.append(bytes);
    if (timedOut) {
      Drain(chunked, true, got);  // what a one-event read left
      whole.Feed(segment);
      segment.clear();
      Drain(whole, true, want);
      Check(got == want, "events do not depend on how the bytes were split into reads");
    }
  }
  Drain(chunked, true, got);
  whole.Feed(segment);
  Drain(whole, true, want);
  Check(got == want, "events do not depend on how the bytes were split into reads");
  Check(got.size() <= fed, "no more events than bytes");
}

struct TKeySeq {
  const char* Bytes;
  size_t Len;
  bool Ambiguous;  // it could begin a longer sequence: only a time-out ends it
  std::vector<TEvent> Events;
};

TEvent Key(uint16_t code, uint16_t shift = 0) { return TEvent::Key(code, shift); }
TEvent Paste(const char* text) {
  static std::list<std::string> texts;
  return TEvent::Command(cmPasteText, &texts.emplace_back(text));
}

TEvent MouseDown(int x, int y) {
  TEvent e;
  e.What = evMouseDown;
  e.Mouse.Where = {x, y};
  e.Mouse.Buttons = mbLeftButton;
  return e;
}

#define SEQ(s) s, sizeof(s) - 1
const std::vector<TKeySeq>& KeySeqs() {
  static const std::vector<TKeySeq> seqs = {
    {SEQ("a"), false, {Key('a')}},
    {SEQ("\r"), false, {Key(kbEnter)}},
    {SEQ("\x7f"), false, {Key(kbBack)}},
    {SEQ("\x1b"), true, {Key(kbEsc)}},
    {SEQ("\x1b\x1b"), true, {Key(kbEsc), Key(kbEsc)}},
    {SEQ("\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b"), true,
     std::vector<TEvent>(20, Key(kbEsc))},
    {SEQ("\x1b["), true, {Key('[', kbAltShift)}},
    {SEQ("\x1b[A"), false, {Key(kbUp)}},
    {SEQ("\x1b[1;5D"), false, {Key(kbCtrlLeft, kbCtrlShift)}},
    {SEQ("\x1b[1;2A"), false, {Key(kbUp, kbShift)}},
    {SEQ("\x1b[17;2~"), false, {Key(kbShiftF6, kbShift)}},
    {SEQ("\x1bOP"), false, {Key(kbF1)}},
    {SEQ("\x1b\x1bOR"), false, {Key(kbAltF3, kbAltShift)}},
    {SEQ("\x1b[25~"), false, {Key(kbShiftF1, kbShift)}},
    {SEQ("\x1bZZ"), false, {Key(kbCtrlDel, kbCtrlShift)}},
    {SEQ("\x1bx"), false, {Key(kbAltX, kbAltShift)}},
    {SEQ("\xc3\xa9"), false, {Key(0x82)}},
    {SEQ("\xe2\x95\x94"), false, {Key(0xC9)}},
    {SEQ("\x1b[<0;5;3M"), false, {MouseDown(4, 2)}},
    {SEQ("\x1b[I"), false, {}},
    {SEQ("\x1b[200~ab\r\n\x1b[A\x1b[201~"), false,
     {Paste("ab\n[A")}},
  };
  return seqs;
}
#undef SEQ

void FuzzKeys(const uint8_t* data, size_t size) {
  TKeyDecoder d(true);
  AddTerminfoKeys(d);
  std::vector<std::string> got, want;
  const auto& seqs = KeySeqs();
  for (size_t i = 0; i < size; ++i) {
    const TKeySeq& s = seqs[data[i] % seqs.size()];
    size_t cut = (data[i] / seqs.size()) % (s.Len + 1);
    d.Feed(std::string_view(s.Bytes, cut));
    Drain(d, false, got);
    d.Feed(std::string_view(s.Bytes + cut, s.Len - cut));
    Drain(d, s.Ambiguous, got);
    for (const TEvent& e : s.Events) want.push_back(Describe(e));
  }
  Drain(d, true, got);
  if (got != want) {
    for (size_t k = 0; k < std::max(got.size(), want.size()); ++k)
      std::fprintf(stderr, "%3zu %-28s %s\n", k, k < got.size() ? got[k].c_str() : "-",
                   k < want.size() ? want[k].c_str() : "-");
  }
  Check(got == want, "the keys come out as they went in");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 65536) return 0;
  if (data[0] & 1) FuzzKeys(data + 1, size - 1);
  else FuzzBytes(data + 1, size - 1, !(data[0] & 2));
  return 0;
}
