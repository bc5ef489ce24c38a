#include "listing/write_qwk.h"

#include <algorithm>
#include <cstdint>

#include "core/listing_body.h"
#include "core/text_spans.h"
#include "listing/parser.h"
#include "listing/text_blocks.h"
#include "mailer/listing_mailer.h"
#include "tui/controls/message_box.h"
#include "tui/program.h"

namespace {
// Runs the road from the parse on; true when a message was written.
bool ParseAndSend(TGapBuffer& Editor) {
  ParseListing(Editor);
  // The blocks are the text before and behind the gap, which lies at the cursor.
  Editor.GapToCursor();
  const char* Text1 = nullptr;
  const char* Text2 = nullptr;
  uint16_t Len1 = 0, Len2 = 0;
  GetTextBlocks(Editor, Text1, Len1, Text2, Len2);
  // The body cannot change in the dialogs: refuse it before they open.
  TBufPos start = 0;
  if (Editor.SelStart != Editor.SelEnd) start = std::min(Editor.SelStart, std::min(Editor.SelEnd, Editor.BufLen));
  if (TResult body = CheckListingBody(SpansOf(Editor), start, size_t{Len1} + Len2); !body) {
    MessageBox(body.Reason(), mfError | mfOKButton);
    return false;
  }
  if (TResult fields = CheckListingFields(ListingMailer.Details, size_t{Len1} + Len2); !fields) {
    MessageBox(fields.Reason(), mfError | mfOKButton);
    return false;
  }
  if (!ListingMailer.Ask(Text1, Len1, Text2, Len2)) return false;
  return SendCorrectedListing(ListingMailer, Text1, Len1, Text2, Len2) != TSendResult::NotWritten;
}
}  // namespace

void ShowNoSelection() {
  MessageBox("You must SELECT text first.\x0D\x03(Use Shift and Arrow keys)", mfError | mfOKButton);
}

void WriteQwk(TGapBuffer& Editor) {
  if (!ListingMailer.CheckTools()) return;
  if (Editor.SelStart == Editor.SelEnd) {
    ShowNoSelection();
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
