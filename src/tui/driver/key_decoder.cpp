#include "tui/driver/key_decoder.h"

#include <algorithm>
#include <array>

#include "base/commands.h"
#include "base/text_encoding.h"

namespace {

// PC codes keys.h has no names for.
constexpr uint16_t kbCtrlTab = 0x9400, kbAltTab = 0xA500, kbAltEsc = 0x0100;
constexpr uint16_t kbShiftF11 = 0x8700, kbShiftF12 = 0x8800, kbCtrlF11 = 0x8900,
                   kbCtrlF12 = 0x8A00, kbAltF11 = 0x8B00, kbAltF12 = 0x8C00;

struct TKeyCodes {
  uint16_t Plain, Shift, Ctrl, Alt;
};

// Indexed by TBaseKey. A Shift form equal to the plain one means "plain code with
// kbShift in the shift state", as the editor's Shift-selection expects.
constexpr std::array<TKeyCodes, 26> kKeyCodes = {{
  {kbUp, kbUp, kbCtrlUp, kbAltUp},
  {kbDown, kbDown, kbCtrlDown, kbAltDown},
  {kbRight, kbRight, kbCtrlRight, kbAltRight},
  {kbLeft, kbLeft, kbCtrlLeft, kbAltLeft},
  {kbHome, kbHome, kbCtrlHome, kbAltHome},
  {kbEnd, kbEnd, kbCtrlEnd, kbAltEnd},
  {kbPgUp, kbPgUp, kbCtrlPgUp, kbAltPgUp},
  {kbPgDn, kbPgDn, kbCtrlPgDn, kbAltPgDn},
  {kbIns, kbShiftIns, kbCtrlIns, kbAltIns},
  {kbDel, kbShiftDel, kbCtrlDel, kbAltDel},
  {kbF1, kbShiftF1, kbCtrlF1, kbAltF1},
  {kbF2, kbShiftF2, kbCtrlF2, kbAltF2},
  {kbF3, kbShiftF3, kbCtrlF3, kbAltF3},
  {kbF4, kbShiftF4, kbCtrlF4, kbAltF4},
  {kbF5, kbShiftF5, kbCtrlF5, kbAltF5},
  {kbF6, kbShiftF6, kbCtrlF6, kbAltF6},
  {kbF7, kbShiftF7, kbCtrlF7, kbAltF7},
  {kbF8, kbShiftF8, kbCtrlF8, kbAltF8},
  {kbF9, kbShiftF9, kbCtrlF9, kbAltF9},
  {kbF10, kbShiftF10, kbCtrlF10, kbAltF10},
  {kbF11, kbShiftF11, kbCtrlF11, kbAltF11},
  {kbF12, kbShiftF12, kbCtrlF12, kbAltF12},
  {kbTab, kbShiftTab, kbCtrlTab, kbAltTab},
  {kbEnter, kbEnter, kbCtrlEnter, kbEnter},
  {kbBack, kbBack, kbCtrlBack, kbAltBack},
  {kbEsc, kbEsc, kbEsc, kbAltEsc},
}};

// CSI n ~ : the key of each n (VT220 and xterm; 1/4 are Home/End on screen and tmux,
// 7/8 on rxvt).
bool TildeKey(int n, TBaseKey& key) {
  switch (n) {
    case 1: case 7: key = TBaseKey::Home; return true;
    case 2: key = TBaseKey::Ins; return true;
    case 3: key = TBaseKey::Del; return true;
    case 4: case 8: key = TBaseKey::End; return true;
    case 5: key = TBaseKey::PgUp; return true;
    case 6: key = TBaseKey::PgDn; return true;
    case 11: case 12: case 13: case 14: case 15:
      key = static_cast<TBaseKey>(static_cast<int>(TBaseKey::F1) + n - 11); return true;
    case 17: case 18: case 19: case 20: case 21:
      key = static_cast<TBaseKey>(static_cast<int>(TBaseKey::F6) + n - 17); return true;
    case 23: key = TBaseKey::F11; return true;
    case 24: key = TBaseKey::F12; return true;
    default: return false;
  }
}

// The final letter of CSI 1;m X and SS3 X.
bool LetterKey(char c, TBaseKey& key) {
  switch (c) {
    case 'A': key = TBaseKey::Up; return true;
    case 'B': key = TBaseKey::Down; return true;
    case 'C': key = TBaseKey::Right; return true;
    case 'D': key = TBaseKey::Left; return true;
    case 'H': key = TBaseKey::Home; return true;
    case 'F': key = TBaseKey::End; return true;
    case 'P': key = TBaseKey::F1; return true;
    case 'Q': key = TBaseKey::F2; return true;
    case 'R': key = TBaseKey::F3; return true;
    case 'S': key = TBaseKey::F4; return true;
    case 'Z': key = TBaseKey::Tab; return true;  // CSI Z is Shift+Tab; the caller adds Shift
    default: return false;
  }
}

uint16_t ShiftState(int mods) {
  uint16_t s = 0;
  if (mods & tmShift) s |= kbShift;
  if (mods & tmCtrl) s |= kbCtrlShift;
  if (mods & (tmAlt | tmMeta)) s |= kbAltShift;
  return s;
}

bool IsFinal(uint8_t c) { return c >= 0x40 && c <= 0x7E; }

// A character code page 437 lacks: not a key, but word of it.
TEvent LackingChar(uint32_t cp) {
  TEvent e = TEvent::Command(cmCharLacking);
  e.Message.InfoLong = static_cast<long>(cp);
  return e;
}

// A character typed with modifiers (Alt prefix, CSI u, modifyOtherKeys).
TEvent CharWithMods(uint32_t cp, int mods) {
  TEvent e;
  uint16_t state = ShiftState(mods);
  bool alt = mods & (tmAlt | tmMeta), ctrl = mods & tmCtrl;
  switch (cp) {
    case 0x0D: return KeyWithMods(TBaseKey::Enter, mods);
    case 0x09: return KeyWithMods(TBaseKey::Tab, mods);
    case 0x7F: case 0x08: return KeyWithMods(TBaseKey::Back, mods);
    case 0x1B: return KeyWithMods(TBaseKey::Esc, mods);
    default: break;
  }
  if (ctrl) {
    uint32_t up = (cp >= 'a' && cp <= 'z') ? cp - 32 : cp;
    if (up >= '@' && up <= '_') cp = up - '@';  // Ctrl+letter is the control byte
  }
  if (cp >= 1 && cp <= 0x1F) {
    e = TEvent::Key(static_cast<uint16_t>(cp), state | kbCtrlShift);
    return e;
  }
  if (alt && cp < 0x80) {
    uint16_t code = GetAltCode(static_cast<char>(cp));
    if (cp == '-') code = kbAltMinus;
    if (cp == '=') code = kbAltEqual;
    if (cp == ' ') code = kbAltSpace;
    if (code) return TEvent::Key(code, state);
  }
  uint8_t ch = 0;
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return e;  // What stays evNothing: dropped
  if (!UnicodeToCp437Char(cp, ch)) return LackingChar(cp);
  return TEvent::Key(ch, state);
}

}  // namespace

TEvent KeyWithMods(TBaseKey key, int mods) {
  const TKeyCodes& k = kKeyCodes[static_cast<size_t>(key)];
  uint16_t code = (mods & tmCtrl) ? k.Ctrl : (mods & (tmAlt | tmMeta)) ? k.Alt
                : (mods & tmShift) ? k.Shift : k.Plain;
  return TEvent::Key(code, ShiftState(mods));
}

void TKeyDecoder::AddSequence(std::string_view seq, TBaseKey key, int mods) {
  AddSequence(seq, KeyWithMods(key, mods));
}

void TKeyDecoder::AddSequence(std::string_view seq, const TEvent& event) {
  if (seq.empty() || seq.size() > kMaxPending) return;
  for (auto& e : Table)
    if (e.Seq == seq) { e.Event = event; return; }
  Table.push_back({std::string(seq), event});
}

void TKeyDecoder::Feed(std::string_view bytes) {
  // What is decoded goes once it is at least half the buffer: each byte moves at most once.
  if (Start > 0 && Start * 2 >= Buffer.size()) {
    Buffer.erase(0, Start);
    Start = 0;
  }
  Buffer.append(bytes);
}

bool TKeyDecoder::Next(TEvent& event, bool timedOut) {
  while (Start < Buffer.size()) {
    std::string_view in(Buffer.data() + Start, Buffer.size() - Start);
    size_t used = 0;
    TEvent e;
    TResult r = Paste ? DecodePaste(in, e, used, timedOut) : Decode(in, e, used, timedOut);
    if (r == rIncomplete) return false;
    Start += std::min(used ? used : 1, in.size());
    if (Start == Buffer.size()) {
      Buffer.clear();
      Start = 0;
    }
    if (r == rEvent && e.What != evNothing) {
      event = e;
      return true;
    }
  }
  if (Paste && timedOut && !PasteText.empty()) {
    DeliverPaste(event, true);
    return true;
  }
  return false;
}

void TKeyDecoder::DeliverPaste(TEvent& event, bool more) {
  Pasted.swap(PasteText);
  PasteText = std::string();  // the paste before goes: one paste is held, not two
  PasteSplit = more;
  event = TEvent::Command(cmPasteText, &Pasted);
  event.Message.InfoLong = (more ? 1 : 0) | static_cast<long>(PasteLacking) << 8;
  PasteLacking = 0;
}

TKeyDecoder::TResult TKeyDecoder::Decode(std::string_view in, TEvent& event, size_t& used,
                                         bool timedOut) {
  if (in[0] == '\x1b') return DecodeEsc(in, event, used, timedOut);
  return DecodeChar(in, event, used, timedOut);
}

TKeyDecoder::TResult TKeyDecoder::MatchTable(std::string_view in, TEvent& event, size_t& used,
                                             bool timedOut) const {
  size_t best = 0;
  bool longer = false;  // the input so far begins a longer entry
  for (const auto& e : Table) {
    if (e.Seq.size() > in.size()) {
      if (!timedOut && e.Seq.compare(0, in.size(), in) == 0) longer = true;
    } else if (e.Seq.size() > best && in.compare(0, e.Seq.size(), e.Seq) == 0) {
      best = e.Seq.size();
      event = e.Event;
    }
  }
  used = best;
  if (longer) return rIncomplete;
  return best ? rEvent : rNone;
}

// A sequence that begins with Esc: a table entry, CSI or SS3. rNone for Esc before anything
// else (and for a lone Esc once the time is up).
TKeyDecoder::TResult TKeyDecoder::DecodeSequence(std::string_view in, TEvent& event,
                                                 size_t& used, bool timedOut) {
  TResult t = MatchTable(in, event, used, timedOut);
  if (t != rNone) return t;
  if (in.size() == 1) return timedOut ? rNone : rIncomplete;
  char c = in[1];
  if (c != '[' && c != 'O') return rNone;
  TResult r = c == '[' ? DecodeCsi(in, event, used) : DecodeSs3(in, event, used);
  if (r != rIncomplete || !timedOut) return r;
  if (in.size() == 2) {  // Esc then '[' or 'O' typed: Alt with that character
    event = CharWithMods(static_cast<uint8_t>(c), tmAlt);
    used = 2;
    return rEvent;
  }
  used = in.size();  // a sequence cut short: drop it
  return rSkip;
}

TKeyDecoder::TResult TKeyDecoder::DecodeEsc(std::string_view in, TEvent& event, size_t& used,
                                            bool timedOut) {
  TResult r = DecodeSequence(in, event, used, timedOut);
  if (r != rNone) return r;
  used = 1;
  if (in.size() == 1) {
    event = TEvent::Key(kbEsc);
    return rEvent;
  }
  if (in[1] == '\x1b') {
    // Esc before a whole sequence is Alt with that key (rxvt, Meta sends Escape). Before
    // anything else it is an Esc key of its own, so a run of Esc bytes is one key each at
    // the same small cost per byte.
    TEvent k;
    size_t innerUsed = 0;
    r = DecodeSequence(in.substr(1), k, innerUsed, timedOut);
    if (r == rIncomplete) return r;
    event = TEvent::Key(kbEsc);
    if (r != rEvent || k.What != evKeyDown) return rEvent;
    used = innerUsed + 1;
    int mods = tmAlt;
    uint16_t s = k.KeyDown.ControlKeyState;
    if (s & kbShift) mods |= tmShift;
    if (s & kbCtrlShift) mods |= tmCtrl;
    for (size_t i = 0; i < kKeyCodes.size(); ++i) {
      const TKeyCodes& kc = kKeyCodes[i];
      if (k.KeyDown.KeyCode == kc.Plain || k.KeyDown.KeyCode == kc.Shift ||
          k.KeyDown.KeyCode == kc.Ctrl) {
        event = KeyWithMods(static_cast<TBaseKey>(i), mods);
        return rEvent;
      }
    }
    event = k;
    event.KeyDown.ControlKeyState |= kbAltShift;
    return rEvent;
  }
  // Esc then a character: Alt with that character.
  size_t innerUsed = 0;
  TEvent k;
  r = DecodeChar(in.substr(1), k, innerUsed, timedOut);
  if (r == rIncomplete) return r;
  used = innerUsed + 1;
  auto b = static_cast<uint8_t>(in[1]);
  if (b < 0x80) {
    event = CharWithMods(b, tmAlt);
    return rEvent;
  }
  event = k;
  if (event.What == evKeyDown) event.KeyDown.ControlKeyState |= kbAltShift;
  return rEvent;
}

// The event of a mouse report, X10 or SGR: b is the button byte (low bits the button, +4/+8/
// +16 Shift/Alt/Ctrl, +32 motion, +64 wheel), x and y 0-based, release whether the report
// ends a press. False for a report that means nothing here.
bool MouseReport(int b, int x, int y, bool release, TEvent& event) {
  TEvent e;
  e.Mouse.Where = {x < 0 ? 0 : x, y < 0 ? 0 : y};
  e.Mouse.ControlKeyState = ShiftState(((b & 4) ? tmShift : 0) | ((b & 8) ? tmAlt : 0) |
                                       ((b & 16) ? tmCtrl : 0));
  int btn = b & 3;
  uint8_t mask = btn == 0 ? mbLeftButton : btn == 1 ? mbMiddleButton : btn == 2 ? mbRightButton : 0;
  if (b & 64) {
    if (release || btn > 1) return false;
    e.What = evMouseWheel;
    e.Mouse.Wheel = btn == 0 ? mwUp : mwDown;
  } else if (b & 32) {
    e.What = evMouseMove;
    e.Mouse.Buttons = mask;
  } else {
    e.What = release ? evMouseUp : evMouseDown;
    e.Mouse.Buttons = mask;
  }
  event = e;
  return true;
}

TKeyDecoder::TResult TKeyDecoder::DecodeCsi(std::string_view in, TEvent& event, size_t& used) {
  const size_t n = in.size();
  constexpr size_t kMaxLen = kMaxPending - 1;  // one more with an Alt prefix
  size_t i = 2;
  if (i >= n) return rIncomplete;
  // X10 mouse: CSI M and three bytes, each value + 32.
  if (in[i] == 'M') {
    if (n < 6) return rIncomplete;
    used = 6;
    int b = static_cast<uint8_t>(in[3]) - 32;
    int x = static_cast<uint8_t>(in[4]) - 33, y = static_cast<uint8_t>(in[5]) - 33;
    return MouseReport(b, x, y, (b & 3) == 3, event) ? rEvent : rSkip;
  }
  // Linux console F1..F5: CSI [ A..E
  if (in[i] == '[') {
    if (n < 4) return rIncomplete;
    used = 4;
    char c = in[3];
    if (c < 'A' || c > 'E') return rSkip;
    event = KeyWithMods(static_cast<TBaseKey>(static_cast<int>(TBaseKey::F1) + (c - 'A')), 0);
    return rEvent;
  }
  bool sgrMouse = in[i] == '<';
  if (sgrMouse) ++i;
  int params[4] = {-1, -1, -1, -1};
  int count = 0;
  for (;; ++i) {
    // Longer than a terminal sends: dropped, however the bytes came in.
    if (i >= kMaxLen) {
      used = i;
      return rSkip;
    }
    if (i >= n) return rIncomplete;
    auto c = static_cast<uint8_t>(in[i]);
    if (c >= '0' && c <= '9') {
      int& p = params[count < 4 ? count : 3];
      p = (p < 0 ? 0 : p) * 10 + (c - '0');
      if (p > 0x110000) p = 0x110000;  // just beyond the last code point: no overflow
    } else if (c == ';' || c == ':') {
      if (count < 4) ++count;
    } else if (c == '$' || IsFinal(c)) {
      break;
    } else if (c < 0x20 || c > 0x7E) {
      used = i;  // not a sequence a terminal sends: drop what was read
      return rSkip;
    }
  }
  ++count;
  used = i + 1;
  char final = in[i];
  auto param = [&](int k, int def) { return k < count && params[k] >= 0 ? params[k] : def; };
  int mods = param(1, 1) - 1;
  if (mods < 0) mods = 0;

  if (sgrMouse) {
    if (final != 'M' && final != 'm') return rSkip;
    int b = param(0, 0), x = param(1, 1) - 1, y = param(2, 1) - 1;
    if (b & 128) return rSkip;  // extra buttons
    return MouseReport(b, x, y, final == 'm', event) ? rEvent : rSkip;
  }

  TBaseKey key;
  switch (final) {
    case '~': {
      int code = param(0, 0);
      if (code == 200) {
        Paste = true;
        PasteCr = PasteSplit = false;
        PasteText.clear();
        return rSkip;
      }
      if (code == 201) return rSkip;
      if (code == 27) {  // xterm modifyOtherKeys: CSI 27 ; m ; code ~
        event = CharWithMods(static_cast<uint32_t>(param(2, 0)), mods);
        return rEvent;
      }
      if (!TildeKey(code, key)) return rSkip;
      event = KeyWithMods(key, mods);
      return rEvent;
    }
    case '$': case '^': case '@': {  // rxvt: Shift, Ctrl, Ctrl+Shift on CSI n ~ keys
      if (!TildeKey(param(0, 0), key)) return rSkip;
      int m = final == '$' ? tmShift : final == '^' ? tmCtrl : tmCtrl | tmShift;
      event = KeyWithMods(key, m);
      return rEvent;
    }
    case 'a': case 'b': case 'c': case 'd': {  // rxvt Shift+arrows
      static constexpr TBaseKey arrows[] = {TBaseKey::Up, TBaseKey::Down, TBaseKey::Right,
                                            TBaseKey::Left};
      event = KeyWithMods(arrows[final - 'a'], tmShift);
      return rEvent;
    }
    case 'u': {  // CSI code ; m u
      event = CharWithMods(static_cast<uint32_t>(param(0, 0)), mods);
      return rEvent;
    }
    case 'Z':
      event = KeyWithMods(TBaseKey::Tab, mods | tmShift);
      return rEvent;
    default:
      if (!LetterKey(final, key)) return rSkip;  // focus reports and the like
      event = KeyWithMods(key, mods);
      return rEvent;
  }
}

TKeyDecoder::TResult TKeyDecoder::DecodeSs3(std::string_view in, TEvent& event, size_t& used) {
  const size_t n = in.size();
  size_t i = 2;
  int mods = 0;
  for (;; ++i) {
    if (i >= n) return rIncomplete;
    char c = in[i];
    if (c >= '0' && c <= '9') mods = (c - '0') - 1;  // old xterm: SS3 m P
    else if (c != ';') break;
    if (i > 8) { used = i; return rSkip; }
  }
  if (mods < 0) mods = 0;
  used = i + 1;
  char final = in[i];
  TBaseKey key;
  if (final != 'Z' && LetterKey(final, key)) {
    event = KeyWithMods(key, mods);
    return rEvent;
  }
  switch (final) {
    case 'M': event = KeyWithMods(TBaseKey::Enter, mods); return rEvent;
    case 'a': event = KeyWithMods(TBaseKey::Up, tmCtrl); return rEvent;  // rxvt Ctrl+arrows
    case 'b': event = KeyWithMods(TBaseKey::Down, tmCtrl); return rEvent;
    case 'c': event = KeyWithMods(TBaseKey::Right, tmCtrl); return rEvent;
    case 'd': event = KeyWithMods(TBaseKey::Left, tmCtrl); return rEvent;
    case 'k': event = TEvent::Key(kbGrayPlus); return rEvent;
    case 'm': event = TEvent::Key(kbGrayMinus); return rEvent;
    case 'j': event = TEvent::Key('*'); return rEvent;
    case 'o': event = TEvent::Key('/'); return rEvent;
    case 'l': event = TEvent::Key(','); return rEvent;
    case 'n': event = TEvent::Key('.'); return rEvent;
    case 'X': event = TEvent::Key('='); return rEvent;
    default:
      if (final >= 'p' && final <= 'y') { event = TEvent::Key('0' + (final - 'p')); return rEvent; }
      return rSkip;
  }
}

namespace {
// Length of the UTF-8 sequence a lead byte starts (0: not a lead byte).
size_t Utf8Length(uint8_t b) {
  return b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
}
}  // namespace

TKeyDecoder::TResult TKeyDecoder::DecodeChar(std::string_view in, TEvent& event, size_t& used,
                                             bool timedOut) {
  auto b = static_cast<uint8_t>(in[0]);
  used = 1;
  switch (b) {
    case 0x0D: event = TEvent::Key(kbEnter); return rEvent;
    case 0x09: event = TEvent::Key(kbTab); return rEvent;
    case 0x7F: case 0x08: event = TEvent::Key(kbBack); return rEvent;
    case 0x00: return rSkip;  // Ctrl+Space has no PC code
    default: break;
  }
  if (b < 0x20) {
    event = TEvent::Key(b, kbCtrlShift);
    return rEvent;
  }
  if (b < 0x80) {
    event = TEvent::Key(b);
    return rEvent;
  }
  uint32_t cp = b;
  if (Utf8) {
    size_t len = Utf8Length(b);
    if (len < 2) return rSkip;
    if (in.size() < len) {
      for (size_t k = 1; k < in.size(); ++k)
        if ((static_cast<uint8_t>(in[k]) & 0xC0) != 0x80) return rSkip;
      return timedOut ? rSkip : rIncomplete;
    }
    cp = b & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
      auto c = static_cast<uint8_t>(in[k]);
      if ((c & 0xC0) != 0x80) return rSkip;
      cp = (cp << 6) | (c & 0x3F);
    }
    used = len;
  }
  uint8_t ch = 0;
  event = UnicodeToCp437Char(cp, ch) ? TEvent::Key(ch) : LackingChar(cp);
  return rEvent;
}

TKeyDecoder::TResult TKeyDecoder::DecodePaste(std::string_view in, TEvent& event, size_t& used,
                                              bool timedOut) {
  static constexpr std::string_view kEnd = "\x1b[201~";
  auto b = static_cast<uint8_t>(in[0]);
  used = 1;
  if (b == 0x1B) {
    size_t k = std::min(in.size(), kEnd.size());
    if (in.compare(0, k, kEnd, 0, k) == 0) {
      if (k < kEnd.size()) return timedOut ? rSkip : rIncomplete;
      Paste = false;
      used = kEnd.size();
      if (PasteText.empty() && !PasteSplit) return rSkip;
      DeliverPaste(event, false);
      return rEvent;
    }
    return rSkip;  // nothing pasted may act as a key sequence
  }
  bool cr = PasteCr;
  PasteCr = b == 0x0D;
  if (b == 0x0D || b == 0x0A) {
    if (!(b == 0x0A && cr)) PasteText.push_back('\n');  // CR LF is one line end
    return rSkip;
  }
  if (b == 0x09) {
    PasteText.push_back('\t');
    return rSkip;
  }
  if (b < 0x20 || b == 0x7F) return rSkip;  // pasted control bytes would run commands
  if (b < 0x80) {
    // A run of printable ASCII goes in as it is.
    size_t n = 1;
    while (n < in.size() && static_cast<uint8_t>(in[n]) >= 0x20 && static_cast<uint8_t>(in[n]) < 0x7F) ++n;
    PasteText.append(in.substr(0, n));
    used = n;
    return rSkip;
  }
  TEvent key;
  TResult r = DecodeChar(in, key, used, timedOut);
  if (r != rEvent) return r;
  if (key.What == evKeyDown && key.KeyDown.CharCode() >= 0x20) PasteText.push_back(static_cast<char>(key.KeyDown.CharCode()));
  // A character code page 437 lacks is left out; the paste's command names the first.
  if (key.What == evCommand && key.Message.Command == cmCharLacking && !PasteLacking)
    PasteLacking = static_cast<char32_t>(key.Message.InfoLong);
  return rSkip;
}
