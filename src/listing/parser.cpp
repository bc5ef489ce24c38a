#include "listing/parser.h"

#include <cstring>

#include "listing/scan.h"
#include "base/pstring.h"
#include "mailer/listing_details.h"

namespace {

constexpr char Separator[] = "----";
constexpr uint16_t MaxValueLen = 25;

}  // namespace

void ParseListing(TGapBuffer& Editor) {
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
  TBufPos Pos = Editor.SelStart;

  for (;;) {
    TBufPos LineStart = Pos;
    // SelEnd may move below; the end of the text also ends the loop, since no read
    // would move Pos there.
    if (Pos >= Editor.SelEnd || Pos >= Editor.BufLen) break;
    ReadEditorLine(Editor, Pos, Line, sizeof Line);
    char* Cursor = Line + StrSkipBlanks(Line);

    if (!HeaderFound && *Cursor != 0 && !StrMatchKey(Separator, Cursor, false)) {
      HeaderFound = true;
      Editor.SelStart = Pos;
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
      if (HeaderFound && StrMatchKey(Separator, Cursor, false)) Editor.SelEnd = LineStart;
    }
  }

  SetListingDetails(ConfNo, ShortName, ConfName, Moderator, ModeratorBBS, EntryDate);
}
