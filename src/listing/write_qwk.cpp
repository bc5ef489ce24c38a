#include "listing/write_qwk.h"

#include <cstdint>
#include <string>

#include "listing/parser.h"
#include "listing/text_blocks.h"
#include "mailer/listing_mailer.h"
#include "tui/controls/message_box.h"
#include "tui/program.h"

void WriteQwk(TGapBuffer& Editor) {
  if (Editor.SelStart == Editor.SelEnd) {
    MessageBox("You must SELECT text first.\x0D\x03(Use Shift and Arrow keys)", mfError | mfOKButton);
    return;
  }
  ParseListing(Editor);
  const char* Text1 = nullptr;
  const char* Text2 = nullptr;
  uint16_t Len1 = 0, Len2 = 0;
  GetTextBlocks(Editor, Text1, Len1, Text2, Len2);
  if (Len1 + Len2 <= 10) {
    MessageBox("Not enough data in buffer/ marked.", mfError | mfOKButton);
    return;
  }
  if (Desktop) Desktop->HideCursor();
  if (ListingMailer.Ask(Text1, Len1, Text2, Len2)) ListingMailer.Send(Text1, Len1, Text2, Len2);
  if (Desktop) {
    Desktop->DrawView();
    Desktop->ShowCursor();
  }
}
