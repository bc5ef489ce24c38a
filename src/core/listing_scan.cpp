#include "core/listing_scan.h"

#include <cstring>

#include "base/pstring.h"
#include "core/scan.h"

namespace {

constexpr char Separator[] = "----";
constexpr uint16_t MaxValueLen = 25;

}  // namespace

TListingScan ScanListing(const TTextSpans& Text, TBufPos Start, TBufPos End) {
  PString<4> ConfNo(" ");
  PString<12> ShortName(" ");
  PString<30> ConfName(" ");
  PString<25> Moderator(" ");
  PString<25> ModeratorBBS(" ");
  PString<25> EntryDate(" ");  // cut to the record's 12 only when stored
  bool HeaderFound = false;
  // At most one key per line, the first that matches; HOST: is a second name for MODERATOR:.
  struct TKeyLine {
    const char* Key;
    PString<25>* Value;
  };
  const TKeyLine KeyLines[] = {{"MODERATOR:", &Moderator},
                               {"HOST:", &Moderator},
                               {"AT BBS:", &ModeratorBBS},
                               {"Entry Date:", &EntryDate}};
  char Line[256];
  TListingScan Scan;
  Scan.BodyStart = Start;
  Scan.BodyEnd = End;
  TBufPos Pos = Start;

  for (;;) {
    TBufPos LineStart = Pos;
    // The body's end may move below; the end of the text also ends the loop, since no read
    // would move Pos there.
    if (Pos >= Scan.BodyEnd || Pos >= Text.Size()) break;
    ReadSpanLine(Text, Pos, Line, sizeof Line);
    char* Cursor = Line + StrSkipBlanks(Line);

    if (!HeaderFound && *Cursor != 0 && !StrMatchKey(Separator, Cursor, false)) {
      HeaderFound = true;
      Scan.BodyStart = Pos;
      char* Token = StrNextToken(Cursor);
      size_t n = std::strlen(Token);
      while (n > 0 && Token[n - 1] == '.') Token[--n] = 0;
      ConfNo = Token;
      ShortName = StrNextToken(Cursor);
      ConfName = Cursor + StrSkipBlanks(Cursor);
    }

    // Also runs on the rest of the header line and of a separator before the header.
    if (*Cursor != 0) {
      for (const TKeyLine& Key : KeyLines)
        if (TakeKeyValue(Cursor, Key.Key, *Key.Value, MaxValueLen)) break;
      if (HeaderFound && StrMatchKey(Separator, Cursor, false)) Scan.BodyEnd = LineStart;
    }
  }

  Scan.Details = {ConfNo, ShortName, ConfName, Moderator, ModeratorBBS, EntryDate};
  return Scan;
}
