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
TEvent KeyWithMods(TBaseKey Key, int Mods);

class TKeyDecoder {
 public:
  // Input is UTF-8 (else each byte from 0x80 is taken as ISO 8859-1).
  explicit TKeyDecoder(bool Utf8 = true) : Utf8(Utf8) {}

  // An exact byte sequence for a key, checked before the built-in decoding. Sequences
  // longer than kMaxPending are not taken.
  void AddSequence(std::string_view Seq, TBaseKey Key, int Mods = 0);
  void AddSequence(std::string_view Seq, const TEvent& Event);

  void Feed(std::string_view Bytes);
  // Takes the next event out of the bytes fed. Bytes that may still become a longer
  // sequence (a lone Esc, half a UTF-8 character) stay unless `timedOut` is set, when
  // they are taken as they stand. False when no complete event is there; then at most
  // kMaxPending bytes are left (none after a time-out). Each byte is looked at a bounded
  // number of times, so the work is linear in the input.
  bool Next(TEvent& Event, bool TimedOut = false);
  // Bytes are waiting for more input, or a paste is being read. A paste's text is
  // delivered when it ends or, when the input stalls inside it, with the time-out.
  bool Pending() const { return Start < Buffer.size() || (Paste && !PasteText.empty()); }
  size_t PendingBytes() const { return Buffer.size() - Start; }

  // The longest unfinished input kept: a CSI sequence of the longest length read.
  static constexpr size_t kMaxPending = 48;
  // Inside a bracketed paste (between CSI 200~ and CSI 201~).
  bool InPaste() const { return Paste; }
  // A bracketed paste comes as one cmPasteText command whose InfoPtr points at its text
  // (a std::string held here until the next paste is delivered): CP437, each line end
  // (CR, LF or CR LF) one LF, tabs kept, other control characters dropped. InfoLong is 1
  // when the input stalled inside the paste and the rest comes in further commands. Bits 8
  // and up hold the first pasted character that code page 437 lacks (left out), or 0.
  const std::string& PastedText() const { return Pasted; }

  bool Utf8;

  // The terminal's answers to mode queries (CSI ? mode $ p), in the order they came:
  // value 0 the mode is unknown, 1 set, 2 reset, 3 always set, 4 always reset. They are
  // no input; the caller takes them out.
  struct TModeReport {
    int Mode, Value;
  };
  std::vector<TModeReport> ModeReports;

 private:
  // rNone: the bytes are not a sequence of the kind asked for.
  enum TResult { rEvent, rSkip, rIncomplete, rNone };
  struct TEntry {
    std::string Seq;
    TEvent Event;
  };
  // Each looks at the bytes `in` starts with and sets `used` to the number it took.
  TResult Decode(std::string_view In, TEvent& Event, size_t& Used, bool TimedOut);
  TResult DecodeEsc(std::string_view In, TEvent& Event, size_t& Used, bool TimedOut);
  TResult DecodeSequence(std::string_view In, TEvent& Event, size_t& Used, bool TimedOut);
  TResult DecodeCsi(std::string_view In, TEvent& Event, size_t& Used);
  TResult DecodeSs3(std::string_view In, TEvent& Event, size_t& Used);
  TResult DecodeChar(std::string_view In, TEvent& Event, size_t& Used, bool TimedOut);
  TResult DecodePaste(std::string_view In, TEvent& Event, size_t& Used, bool TimedOut);
  TResult MatchTable(std::string_view In, TEvent& Event, size_t& Used, bool TimedOut) const;

  std::string Buffer;
  size_t Start = 0;  // Buffer[0, Start) is decoded already
  std::vector<TEntry> Table;
  bool Paste = false;
  bool PasteCr = false;  // the last pasted character was CR (a following LF is dropped)
  std::string PasteText;  // the paste read so far
  std::string Pasted;     // the text of the last paste command delivered
  bool PasteSplit = false;  // part of this paste went out already (the input stalled)
  char32_t PasteLacking = 0;  // the first character of this part code page 437 lacks
  void DeliverPaste(TEvent& Event, bool More);
};
