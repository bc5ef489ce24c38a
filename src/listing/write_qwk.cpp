#include "listing/write_qwk.h"

#include <algorithm>
#include <cstdint>

#include "core/send_transaction.h"
#include "core/text_spans.h"
#include "mailer/listing_mailer.h"
#include "mailer/screen_answers.h"
#include "qwk/queue/queue_view.h"
#include "tui/controls/message_box.h"
#include "tui/program.h"
#include "tui/status_line.h"

namespace {
// Runs the road from the parse on (core/send_transaction.h); true when a message was written.
bool ParseAndSend(TGapBuffer& Editor) {
  const TBufPos end = std::min(std::max(Editor.SelStart, Editor.SelEnd), Editor.BufLen);
  const TBufPos start = std::min(std::min(Editor.SelStart, Editor.SelEnd), end);
  TScreenAnswers answers(ListingMailer);
  const TListingSendResult sent = SendListingRange(SpansOf(Editor), start, end, ListingMailer.To.View(),
                                                   ListingMailer.Subject.View(), ListingMailer.SendOptions, answers);
  ListingMailer.SetDetails(sent.Details);
  if (sent.Refused) MessageBox(sent.Report.Reason, mfError | mfOKButton);
  if (sent.Report.Result == TSendResult::NotWritten) return false;
  // A window opened from a queued message now stands for the message just added: in the old
  // one's place once sent, else the last.
  if (TQueuedListing* only = ListingMailer.ReplaceOnly) {
    TQueueView view;
    if (ReadQueueView(ListingMailer.SendOptions.QwkName.View(), view) && !view.Entries.empty()) {
      auto entry = view.Entries.end() - 1;
      if (sent.Report.Result == TSendResult::Sent && sent.InPlaceOf != 0)
        entry = std::find_if(view.Entries.begin(), view.Entries.end(),
                             [&](const auto& E) { return E.Message.Number == sent.InPlaceOf; });
      if (entry == view.Entries.end()) --entry;
      *only = QueuedListingOf(entry->Message, view.Source);
    }
  }
  Editor.SelStart = static_cast<TBufPos>(sent.BodyStart);
  Editor.SelEnd = static_cast<TBufPos>(sent.BodyEnd);
  if (sent.Report.Result == TSendResult::Sent && StatusLine) StatusLine->SetNotice(ListingSendNotice(sent));
  return true;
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
