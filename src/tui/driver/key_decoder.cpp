#include "tui/driver/key_decoder.h"

#include <algorithm>
#include <array>

#include "base/commands.h"
#include "base/cp437.h"
#include "base/nfc.h"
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
bool TildeKey(int N, TBaseKey& Key) {
  switch (N) {
    case 1: case 7: Key = TBaseKey::Home; return true;
    case 2: Key = TBaseKey::Ins; return true;
    case 3: Key = TBaseKey::Del; return true;
    case 4: case 8: Key = TBaseKey::End; return true;
    case 5: Key = TBaseKey::PgUp; return true;
    case 6: Key = TBaseKey::PgDn; return true;
    case 11: case 12: case 13: case 14: case 15:
      Key = static_cast<TBaseKey>(static_cast<int>(TBaseKey::F1) + N - 11); return true;
    case 17: case 18: case 19: case 20: case 21:
      Key = static_cast<TBaseKey>(static_cast<int>(TBaseKey::F6) + N - 17); return true;
    case 23: Key = TBaseKey::F11; return true;
    case 24: Key = TBaseKey::F12; return true;
    default: return false;
  }
}

// The final letter of CSI 1;m X and SS3 X.
bool LetterKey(char C, TBaseKey& Key) {
  switch (C) {
    case 'A': Key = TBaseKey::Up; return true;
    case 'B': Key = TBaseKey::Down; return true;
    case 'C': Key = TBaseKey::Right; return true;
    case 'D': Key = TBaseKey::Left; return true;
    case 'H': Key = TBaseKey::Home; return true;
    case 'F': Key = TBaseKey::End; return true;
    case 'P': Key = TBaseKey::F1; return true;
    case 'Q': Key = TBaseKey::F2; return true;
    case 'R': Key = TBaseKey::F3; return true;
    case 'S': Key = TBaseKey::F4; return true;
    case 'Z': Key = TBaseKey::Tab; return true;  // CSI Z is Shift+Tab; the caller adds Shift
    default: return false;
  }
}

uint16_t ShiftState(int Mods) {
  uint16_t s = 0;
  if (Mods & tmShift) s |= kbShift;
  if (Mods & tmCtrl) s |= kbCtrlShift;
  if (Mods & (tmAlt | tmMeta)) s |= kbAltShift;
  return s;
}

bool IsFinal(uint8_t C) { return C >= 0x40 && C <= 0x7E; }

// A character code page 437 lacks: not a key, but word of it.
TEvent LackingChar(uint32_t Cp) {
  TEvent e = TEvent::Command(cmCharLacking);
  e.Message.InfoLong = static_cast<long>(Cp);
  return e;
}

// A character typed with modifiers (Alt prefix, CSI u, modifyOtherKeys).
TEvent CharWithMods(uint32_t Cp, int Mods) {
  TEvent e;
  uint16_t state = ShiftState(Mods);
  bool alt = Mods & (tmAlt | tmMeta), ctrl = Mods & tmCtrl;
  switch (Cp) {
    case 0x0D: return KeyWithMods(TBaseKey::Enter, Mods);
    case 0x09: return KeyWithMods(TBaseKey::Tab, Mods);
    case 0x7F: case 0x08: return KeyWithMods(TBaseKey::Back, Mods);
    case 0x1B: return KeyWithMods(TBaseKey::Esc, Mods);
    default: break;
  }
  if (ctrl) {
    uint32_t up = (Cp >= 'a' && Cp <= 'z') ? Cp - 32 : Cp;
    if (up >= '@' && up <= '_') Cp = up - '@';  // Ctrl+letter is the control byte
  }
  if (Cp >= 1 && Cp <= 0x1F) {
    e = TEvent::Key(static_cast<uint16_t>(Cp), state | kbCtrlShift);
    return e;
  }
  if (alt && Cp < 0x80) {
    uint16_t code = GetAltCode(static_cast<char>(Cp));
    if (Cp == '-') code = kbAltMinus;
    if (Cp == '=') code = kbAltEqual;
    if (Cp == ' ') code = kbAltSpace;
    if (code) return TEvent::Key(code, state);
  }
  uint8_t ch = 0;
  if (Cp == 0 || Cp > 0x10FFFF || (Cp >= 0xD800 && Cp <= 0xDFFF)) return e;  // What stays evNothing: dropped
  if (!UnicodeToCp437Char(Cp, ch)) return LackingChar(Cp);
  return TEvent::Key(ch, state);
}

}  // namespace

TEvent KeyWithMods(TBaseKey Key, int Mods) {
  const TKeyCodes& k = kKeyCodes[static_cast<size_t>(Key)];
  uint16_t code = (Mods & tmCtrl) ? k.Ctrl : (Mods & (tmAlt | tmMeta)) ? k.Alt
                : (Mods & tmShift) ? k.Shift : k.Plain;
  return TEvent::Key(code, ShiftState(Mods));
}

void TKeyDecoder::AddSequence(std::string_view Seq, TBaseKey Key, int Mods) {
  AddSequence(Seq, KeyWithMods(Key, Mods));
}

void TKeyDecoder::AddSequence(std::string_view Seq, const TEvent& Event) {
  if (Seq.empty() || Seq.size() > kMaxPending) return;
  for (auto& e : Table)
    if (e.Seq == Seq) { e.Event = Event; return; }
  Table.push_back({std::string(Seq), Event});
}

void TKeyDecoder::Feed(std::string_view Bytes) {
  // What is decoded goes once it is at least half the buffer: each byte moves at most once.
  if (Start > 0 && Start * 2 >= Buffer.size()) {
    Buffer.erase(0, Start);
    Start = 0;
  }
  Buffer.append(Bytes);
}

bool TKeyDecoder::Next(TEvent& Event, bool TimedOut) {
  while (Start < Buffer.size()) {
    std::string_view in(Buffer.data() + Start, Buffer.size() - Start);
    size_t used = 0;
    TEvent e;
    TResult r = Paste ? DecodePaste(in, e, used, TimedOut) : Decode(in, e, used, TimedOut);
    if (r == rIncomplete) return false;
    Start += std::min(used ? used : 1, in.size());
    if (Start == Buffer.size()) {
      Buffer.clear();
      Start = 0;
    }
    if (r == rEvent && e.What != evNothing) {
      Event = e;
      return true;
    }
  }
  if (Paste && TimedOut && !PasteText.empty()) {
    DeliverPaste(Event, true);
    return true;
  }
  return false;
}

void TKeyDecoder::DeliverPaste(TEvent& Event, bool More) {
  Pasted.swap(PasteText);
  PasteText = std::string();  // the paste before goes: one paste is held, not two
  PasteSplit = More;
  Event = TEvent::Command(cmPasteText, &Pasted);
  Event.Message.InfoLong = (More ? 1 : 0) | static_cast<long>(PasteLacking) << 8;
  PasteLacking = 0;
}

TKeyDecoder::TResult TKeyDecoder::Decode(std::string_view In, TEvent& Event, size_t& Used,
                                         bool TimedOut) {
  if (In[0] == '\x1b') return DecodeEsc(In, Event, Used, TimedOut);
  return DecodeChar(In, Event, Used, TimedOut);
}

TKeyDecoder::TResult TKeyDecoder::MatchTable(std::string_view In, TEvent& Event, size_t& Used,
                                             bool TimedOut) const {
  size_t best = 0;
  bool longer = false;  // the input so far begins a longer entry
  for (const auto& e : Table) {
    if (e.Seq.size() > In.size()) {
      if (!TimedOut && e.Seq.compare(0, In.size(), In) == 0) longer = true;
    } else if (e.Seq.size() > best && In.compare(0, e.Seq.size(), e.Seq) == 0) {
      best = e.Seq.size();
      Event = e.Event;
    }
  }
  Used = best;
  if (longer) return rIncomplete;
  return best ? rEvent : rNone;
}

// A sequence that begins with Esc: a table entry, CSI or SS3. rNone for Esc before anything
// else (and for a lone Esc once the time is up).
TKeyDecoder::TResult TKeyDecoder::DecodeSequence(std::string_view In, TEvent& Event,
                                                 size_t& Used, bool TimedOut) {
  TResult t = MatchTable(In, Event, Used, TimedOut);
  if (t != rNone) return t;
  if (In.size() == 1) return TimedOut ? rNone : rIncomplete;
  char c = In[1];
  if (c != '[' && c != 'O') return rNone;
  TResult r = c == '[' ? DecodeCsi(In, Event, Used) : DecodeSs3(In, Event, Used);
  if (r != rIncomplete || !TimedOut) return r;
  if (In.size() == 2) {  // Esc then '[' or 'O' typed: Alt with that character
    Event = CharWithMods(static_cast<uint8_t>(c), tmAlt);
    Used = 2;
    return rEvent;
  }
  Used = In.size();  // a sequence cut short: drop it
  return rSkip;
}

TKeyDecoder::TResult TKeyDecoder::DecodeEsc(std::string_view In, TEvent& Event, size_t& Used,
                                            bool TimedOut) {
  TResult r = DecodeSequence(In, Event, Used, TimedOut);
  if (r != rNone) return r;
  Used = 1;
  if (In.size() == 1) {
    Event = TEvent::Key(kbEsc);
    return rEvent;
  }
  if (In[1] == '\x1b') {
    // Esc before a whole sequence is Alt with that key (rxvt, Meta sends Escape). Before
    // anything else it is an Esc key of its own, so a run of Esc bytes is one key each at
    // the same small cost per byte.
    TEvent k;
    size_t innerUsed = 0;
    r = DecodeSequence(In.substr(1), k, innerUsed, TimedOut);
    if (r == rIncomplete) return r;
    Event = TEvent::Key(kbEsc);
    if (r != rEvent || k.What != evKeyDown) return rEvent;
    Used = innerUsed + 1;
    int mods = tmAlt;
    uint16_t s = k.KeyDown.ControlKeyState;
    if (s & kbShift) mods |= tmShift;
    if (s & kbCtrlShift) mods |= tmCtrl;
    for (size_t i = 0; i < kKeyCodes.size(); ++i) {
      const TKeyCodes& kc = kKeyCodes[i];
      if (k.KeyDown.KeyCode == kc.Plain || k.KeyDown.KeyCode == kc.Shift ||
          k.KeyDown.KeyCode == kc.Ctrl) {
        Event = KeyWithMods(static_cast<TBaseKey>(i), mods);
        return rEvent;
      }
    }
    Event = k;
    Event.KeyDown.ControlKeyState |= kbAltShift;
    return rEvent;
  }
  // Esc then a character: Alt with that character.
  size_t innerUsed = 0;
  TEvent k;
  r = DecodeChar(In.substr(1), k, innerUsed, TimedOut);
  if (r == rIncomplete) return r;
  Used = innerUsed + 1;
  auto b = static_cast<uint8_t>(In[1]);
  if (b < 0x80) {
    Event = CharWithMods(b, tmAlt);
    return rEvent;
  }
  Event = k;
  if (Event.What == evKeyDown) Event.KeyDown.ControlKeyState |= kbAltShift;
  return rEvent;
}

// The event of a mouse report, X10 or SGR: b is the button byte (low bits the button, +4/+8/
// +16 Shift/Alt/Ctrl, +32 motion, +64 wheel), x and y 0-based, release whether the report
// ends a press. False for a report that means nothing here.
bool MouseReport(int B, int X, int Y, bool Release, TEvent& Event) {
  TEvent e;
  e.Mouse.Where = {X < 0 ? 0 : X, Y < 0 ? 0 : Y};
  e.Mouse.ControlKeyState = ShiftState(((B & 4) ? tmShift : 0) | ((B & 8) ? tmAlt : 0) |
                                       ((B & 16) ? tmCtrl : 0));
  int btn = B & 3;
  uint8_t mask = btn == 0 ? mbLeftButton : btn == 1 ? mbMiddleButton : btn == 2 ? mbRightButton : 0;
  if (B & 64) {
    if (Release || btn > 1) return false;
    e.What = evMouseWheel;
    e.Mouse.Wheel = btn == 0 ? mwUp : mwDown;
  } else if (B & 32) {
    e.What = evMouseMove;
    e.Mouse.Buttons = mask;
  } else {
    e.What = Release ? evMouseUp : evMouseDown;
    e.Mouse.Buttons = mask;
  }
  Event = e;
  return true;
}

TKeyDecoder::TResult TKeyDecoder::DecodeCsi(std::string_view In, TEvent& Event, size_t& Used) {
  const size_t n = In.size();
  constexpr size_t kMaxLen = kMaxPending - 1;  // one more with an Alt prefix
  size_t i = 2;
  if (i >= n) return rIncomplete;
  // X10 mouse: CSI M and three bytes, each value + 32.
  if (In[i] == 'M') {
    if (n < 6) return rIncomplete;
    Used = 6;
    int b = static_cast<uint8_t>(In[3]) - 32;
    int x = static_cast<uint8_t>(In[4]) - 33, y = static_cast<uint8_t>(In[5]) - 33;
    return MouseReport(b, x, y, (b & 3) == 3, Event) ? rEvent : rSkip;
  }
  // Linux console F1..F5: CSI [ A..E
  if (In[i] == '[') {
    if (n < 4) return rIncomplete;
    Used = 4;
    char c = In[3];
    if (c < 'A' || c > 'E') return rSkip;
    Event = KeyWithMods(static_cast<TBaseKey>(static_cast<int>(TBaseKey::F1) + (c - 'A')), 0);
    return rEvent;
  }
  bool sgrMouse = In[i] == '<';
  const bool privateReply = In[i] == '?';  // the terminal answering a query
  if (sgrMouse) ++i;
  int params[4] = {-1, -1, -1, -1};
  int count = 0;
  for (;; ++i) {
    // Longer than a terminal sends: dropped, however the bytes came in.
    if (i >= kMaxLen) {
      Used = i;
      return rSkip;
    }
    if (i >= n) return rIncomplete;
    auto c = static_cast<uint8_t>(In[i]);
    if (c >= '0' && c <= '9') {
      int& p = params[count < 4 ? count : 3];
      p = (p < 0 ? 0 : p) * 10 + (c - '0');
      if (p > 0x110000) p = 0x110000;  // just beyond the last code point: no overflow
    } else if (c == ';' || c == ':') {
      if (count < 4) ++count;
    } else if (c == '$' || IsFinal(c)) {
      break;
    } else if (c < 0x20 || c > 0x7E) {
      Used = i;  // not a sequence a terminal sends: drop what was read
      return rSkip;
    }
  }
  if (privateReply && In[i] == '$') {  // a mode's state: CSI ? mode ; value $ y
    if (i + 1 >= n) return rIncomplete;
    Used = i + 2;
    if (In[i + 1] == 'y' && count == 1 && params[0] >= 0 && params[1] >= 0 && ModeReports.size() < 16)
      ModeReports.push_back({params[0], params[1]});
    return rSkip;
  }
  ++count;
  Used = i + 1;
  char final = In[i];
  auto param = [&](int K, int Def) { return K < count && params[K] >= 0 ? params[K] : Def; };
  int mods = param(1, 1) - 1;
  if (mods < 0) mods = 0;

  if (sgrMouse) {
    if (final != 'M' && final != 'm') return rSkip;
    int b = param(0, 0), x = param(1, 1) - 1, y = param(2, 1) - 1;
    if (b & 128) return rSkip;  // extra buttons
    return MouseReport(b, x, y, final == 'm', Event) ? rEvent : rSkip;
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
        Event = CharWithMods(static_cast<uint32_t>(param(2, 0)), mods);
        return rEvent;
      }
      if (!TildeKey(code, key)) return rSkip;
      Event = KeyWithMods(key, mods);
      return rEvent;
    }
    case '$': case '^': case '@': {  // rxvt: Shift, Ctrl, Ctrl+Shift on CSI n ~ keys
      if (!TildeKey(param(0, 0), key)) return rSkip;
      int m = final == '$' ? tmShift : final == '^' ? tmCtrl : tmCtrl | tmShift;
      Event = KeyWithMods(key, m);
      return rEvent;
    }
    case 'a': case 'b': case 'c': case 'd': {  // rxvt Shift+arrows
      static constexpr TBaseKey arrows[] = {TBaseKey::Up, TBaseKey::Down, TBaseKey::Right,
                                            TBaseKey::Left};
      Event = KeyWithMods(arrows[final - 'a'], tmShift);
      return rEvent;
    }
    case 'u': {  // CSI code ; m u
      Event = CharWithMods(static_cast<uint32_t>(param(0, 0)), mods);
      return rEvent;
    }
    case 'Z':
      Event = KeyWithMods(TBaseKey::Tab, mods | tmShift);
      return rEvent;
    default:
      if (!LetterKey(final, key)) return rSkip;  // focus reports and the like
      Event = KeyWithMods(key, mods);
      return rEvent;
  }
}

TKeyDecoder::TResult TKeyDecoder::DecodeSs3(std::string_view In, TEvent& Event, size_t& Used) {
  const size_t n = In.size();
  size_t i = 2;
  int mods = 0;
  for (;; ++i) {
    if (i >= n) return rIncomplete;
    char c = In[i];
    if (c >= '0' && c <= '9') mods = (c - '0') - 1;  // old xterm: SS3 m P
    else if (c != ';') break;
    if (i > 8) { Used = i; return rSkip; }
  }
  if (mods < 0) mods = 0;
  Used = i + 1;
  char final = In[i];
  TBaseKey key;
  if (final != 'Z' && LetterKey(final, key)) {
    Event = KeyWithMods(key, mods);
    return rEvent;
  }
  switch (final) {
    case 'M': Event = KeyWithMods(TBaseKey::Enter, mods); return rEvent;
    case 'a': Event = KeyWithMods(TBaseKey::Up, tmCtrl); return rEvent;  // rxvt Ctrl+arrows
    case 'b': Event = KeyWithMods(TBaseKey::Down, tmCtrl); return rEvent;
    case 'c': Event = KeyWithMods(TBaseKey::Right, tmCtrl); return rEvent;
    case 'd': Event = KeyWithMods(TBaseKey::Left, tmCtrl); return rEvent;
    case 'k': Event = TEvent::Key(kbGrayPlus); return rEvent;
    case 'm': Event = TEvent::Key(kbGrayMinus); return rEvent;
    case 'j': Event = TEvent::Key('*'); return rEvent;
    case 'o': Event = TEvent::Key('/'); return rEvent;
    case 'l': Event = TEvent::Key(','); return rEvent;
    case 'n': Event = TEvent::Key('.'); return rEvent;
    case 'X': Event = TEvent::Key('='); return rEvent;
    default:
      if (final >= 'p' && final <= 'y') { Event = TEvent::Key('0' + (final - 'p')); return rEvent; }
      return rSkip;
  }
}

namespace {
// Length of the UTF-8 sequence a lead byte starts (0: not a lead byte).
size_t Utf8Length(uint8_t B) {
  return B < 0x80 ? 1 : (B >> 5) == 6 ? 2 : (B >> 4) == 14 ? 3 : (B >> 3) == 30 ? 4 : 0;
}
}  // namespace

namespace {
// Combining marks that follow in the same input compose with the character (NFC): "e" and
// U+0301 make U+00E9, which code page 437 has.
void ComposeFollowing(std::string_view In, char32_t& Cp, size_t& Used) {
  while (Used < In.size() && static_cast<uint8_t>(In[Used]) >= 0xCC) {
    char32_t mark = 0;
    const size_t len = DecodeUtf8(In, Used, mark);
    const char32_t composed = len ? ComposePair(Cp, mark) : 0;
    if (composed == 0) return;
    Cp = composed;
    Used += len;
  }
}
}  // namespace

TKeyDecoder::TResult TKeyDecoder::DecodeChar(std::string_view In, TEvent& Event, size_t& Used,
                                             bool TimedOut) {
  auto b = static_cast<uint8_t>(In[0]);
  Used = 1;
  switch (b) {
    case 0x0D: Event = TEvent::Key(kbEnter); return rEvent;
    case 0x09: Event = TEvent::Key(kbTab); return rEvent;
    case 0x7F: case 0x08: Event = TEvent::Key(kbBack); return rEvent;
    case 0x00: return rSkip;  // Ctrl+Space has no PC code
    default: break;
  }
  if (b < 0x20) {
    Event = TEvent::Key(b, kbCtrlShift);
    return rEvent;
  }
  if (b < 0x80) {
    char32_t composed = b;
    if (Utf8) ComposeFollowing(In, composed, Used);
    uint8_t ch = b;
    if (composed != b && !UnicodeToCp437Char(composed, ch)) {
      Used = 1;  // no code page 437 form: the letter goes alone
      ch = b;
    }
    Event = TEvent::Key(ch);
    return rEvent;
  }
  char32_t cp = b;
  if (Utf8) {
    size_t len = Utf8Length(b);
    if (len < 2) return rSkip;
    if (In.size() < len) {
      for (size_t k = 1; k < In.size(); ++k)
        if ((static_cast<uint8_t>(In[k]) & 0xC0) != 0x80) return rSkip;
      return TimedOut ? rSkip : rIncomplete;
    }
    if (DecodeUtf8(In, 0, cp) == 0) return rSkip;  // broken, overlong or a surrogate: dropped
    Used = len;
    ComposeFollowing(In, cp, Used);
  }
  uint8_t ch = 0;
  Event = UnicodeToCp437Char(cp, ch) ? TEvent::Key(ch) : LackingChar(cp);
  return rEvent;
}

TKeyDecoder::TResult TKeyDecoder::DecodePaste(std::string_view In, TEvent& Event, size_t& Used,
                                              bool TimedOut) {
  static constexpr std::string_view kEnd = "\x1b[201~";
  auto b = static_cast<uint8_t>(In[0]);
  Used = 1;
  if (b == 0x1B) {
    size_t k = std::min(In.size(), kEnd.size());
    if (In.compare(0, k, kEnd, 0, k) == 0) {
      if (k < kEnd.size()) return TimedOut ? rSkip : rIncomplete;
      Paste = false;
      Used = kEnd.size();
      if (PasteText.empty() && !PasteSplit) return rSkip;
      DeliverPaste(Event, false);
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
    while (n < In.size() && static_cast<uint8_t>(In[n]) >= 0x20 && static_cast<uint8_t>(In[n]) < 0x7F) ++n;
    PasteText.append(In.substr(0, n));
    Used = n;
    return rSkip;
  }
  TEvent key;
  TResult r = DecodeChar(In, key, Used, TimedOut);
  if (r != rEvent) return r;
  if (key.What == evKeyDown && key.KeyDown.CharCode() >= 0x20) PasteText.push_back(static_cast<char>(key.KeyDown.CharCode()));
  // A combining mark composes with the character before it when code page 437 has the
  // result; else a character code page 437 lacks is left out and the paste's command names
  // the first.
  if (key.What == evCommand && key.Message.Command == cmCharLacking && !PasteText.empty()) {
    const char32_t mark = static_cast<char32_t>(key.Message.InfoLong);
    uint8_t ch = 0;
    if (UnicodeToCp437Char(ComposePair(Cp437CharToUnicode(static_cast<uint8_t>(PasteText.back())), mark), ch) &&
        ch >= 0x20) {
      PasteText.back() = static_cast<char>(ch);
      return rSkip;
    }
  }
  if (key.What == evCommand && key.Message.Command == cmCharLacking && !PasteLacking)
    PasteLacking = static_cast<char32_t>(key.Message.InfoLong);
  return rSkip;
}
