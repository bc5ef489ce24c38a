#include "listing/write_qwk.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "listing/parser.h"
#include "listing/text_blocks.h"
#include "mailer/listing_mailer.h"
#include "mailer/text_check.h"
#include "tui/controls/message_box.h"
#include "tui/program.h"

namespace {
// Where the first QWK line-end byte of the range lies in the editor, as its indicator counts.
std::optional<TTextPlace> LineEndInRange(const TGapBuffer& Editor, TBufPos Length) {
  TBufPos start = 0;
  if (Editor.SelStart != Editor.SelEnd) start = std::min(Editor.SelStart, std::min(Editor.SelEnd, Editor.BufLen));
  const std::string range = Editor.Text(start, start + Length);
  const size_t at = range.find(QwkLineEndByte);
  if (at == std::string::npos) return std::nullopt;
  return PlaceAfter(Editor.Text(0, start + static_cast<TBufPos>(at)));
}

// Runs the road from the parse on; true when a message was written.
bool ParseAndSend(TGapBuffer& Editor) {
  ParseListing(Editor);
  // The blocks are the text before and behind the gap, which lies at the cursor.
  Editor.GapToCursor();
  const char* Text1 = nullptr;
  const char* Text2 = nullptr;
  uint16_t Len1 = 0, Len2 = 0;
  GetTextBlocks(Editor, Text1, Len1, Text2, Len2);
  if (Len1 + Len2 <= 10) {
    MessageBox("Not enough data in buffer/ marked.", mfError | mfOKButton);
    return false;
  }
  // The body cannot change in the dialogs: refuse it before they open.
  if (auto place = LineEndInRange(Editor, TBufPos{Len1} + Len2)) {
    MessageBox(LineEndInTextMessage(*place, "of the listing"), mfError | mfOKButton);
    return false;
  }
  if (!ListingMailer.Ask(Text1, Len1, Text2, Len2)) return false;
  return SendCorrectedListing(ListingMailer, Text1, Len1, Text2, Len2) != TSendResult::NotWritten;
}
}  // namespace

void WriteQwk(TGapBuffer& Editor) {
  if (!ListingMailer.CheckTools()) return;
  if (Editor.SelStart == Editor.SelEnd) {
    MessageBox("You must SELECT text first.\x0D\x03(Use Shift and Arrow keys)", mfError | mfOKButton);
    return;
  }
  const TBufPos selStart = Editor.SelStart, selEnd = Editor.SelEnd;
  if (Desktop) Desktop->HideCursor();
  // Nothing written: the selection goes back as the user made it, so that F9 again reads
  // the same listing. After a message was written it stays on the body.
  if (!ParseAndSend(Editor)) {
    Editor.SelStart = selStart;
    Editor.SelEnd = selEnd;
  }
  if (Desktop) {
    Desktop->DrawView();
    Desktop->ShowCursor();
  }
}
