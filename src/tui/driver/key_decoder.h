// Terminal input bytes to events. The decoder knows the xterm family's encodings
// (CSI and SS3 keys with modifier parameters, the rxvt and Linux console variants,
// SGR and X10 mouse reports, bracketed paste) and takes further sequences, such as
// the terminfo entry's, through AddSequence. It has no clock: the caller decides when
// a lone Esc has waited long enough and says so with Next(event, true).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/event.h"

// Modifier bits as terminals encode them in CSI parameters (parameter - 1).
constexpr int tmShift = 1, tmAlt = 2, tmCtrl = 4, tmMeta = 8;

// Keys with a modified form; KeyWithMods gives the PC key code and shift state.
enum class TBaseKey : uint8_t {
  Up, Down, Right, Left, Home, End, PgUp, PgDn, Ins, Del,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Tab, Enter, Back, Esc
};
TEvent KeyWithMods(TBaseKey key, int mods);

class TKeyDecoder {
 public:
  // Input is UTF-8 (else each byte from 0x80 is taken as ISO 8859-1).
  explicit TKeyDecoder(bool utf8 = true) : Utf8(utf8) {}

  // An exact byte sequence for a key, checked before the built-in decoding.
  void AddSequence(std::string_view seq, TBaseKey key, int mods = 0);
  void AddSequence(std::string_view seq, const TEvent& event);

  void Feed(std::string_view bytes) { Buffer.append(bytes); }
  // Takes the next event out of the bytes fed. Bytes that may still become a longer
  // sequence (a lone Esc, half a UTF-8 character) stay unless `timedOut` is set, when
  // they are taken as they stand. False when no complete event is there.
  bool Next(TEvent& event, bool timedOut = false);
  // Bytes are waiting for more input.
  bool Pending() const { return !Buffer.empty(); }
  // Inside a bracketed paste (between CSI 200~ and CSI 201~).
  bool InPaste() const { return Paste; }

  bool Utf8;

 private:
  enum TResult { rEvent, rSkip, rIncomplete };
  struct TEntry {
    std::string Seq;
    TEvent Event;
  };
  TResult Decode(TEvent& event, size_t& used, bool timedOut);
  TResult DecodeEsc(TEvent& event, size_t& used, bool timedOut);
  TResult DecodeCsi(TEvent& event, size_t& used);
  TResult DecodeSs3(TEvent& event, size_t& used);
  TResult DecodeChar(TEvent& event, size_t& used, bool timedOut);
  TResult DecodePaste(TEvent& event, size_t& used, bool timedOut);
  TResult MatchTable(TEvent& event, size_t& used) const;

  std::string Buffer;
  std::vector<TEntry> Table;
  bool Paste = false;
  bool PasteCr = false;  // the last pasted character was CR (a following LF is dropped)
};
