// The listing mailer's send with the question about an upload already queued for the
// same listed conference.
#include "mailer/listing_mailer.h"
#include "mailer/queued_upload.h"
#include "mailer/replace_dialog.h"
#include "qwk/queue_view.h"
#include "tui/controls/message_box.h"
#include "tui/program.h"
#include "tui/status_line.h"

TSendResult SendCorrectedListing(TListingMailer& Mailer, const char* Text1, uint16_t Len1, const char* Text2,
                                 uint16_t Len2) {
  const std::string qwkName = Mailer.SendOptions.QwkName.Str();
  const PString<4>& confNo = Mailer.Details.ConfNo;
  const std::vector<TQueuedListing> queued = FindQueuedListings(qwkName, confNo.View());
  bool replace = false;
  if (!queued.empty()) {
    const uint16_t choice =
        Application->ExecuteDialog(MakeReplaceDialog(ReplaceQuestionText(confNo.View(), queued)), nullptr);
    if (choice != cmReplaceQueued && choice != cmAddAnother) return TSendResult::NotWritten;
    replace = choice == cmReplaceQueued;
  }
  const TSendResult result = Mailer.Send(Text1, Len1, Text2, Len2);
  if (!replace || result == TSendResult::NotWritten) return result;
  // The new one is in: only now does the old one go, so that a failure leaves both rather
  // than neither.
  if (TResult removed = RemoveQueuedListings(qwkName, queued); !removed) {
    MessageBox("The new listing was added, but the queued one could not be removed:\x0D" + removed.Reason(),
               mfError | mfOKButton);
    return result;
  }
  TQueueView view;
  if (StatusLine && ReadQueueView(qwkName, view))
    StatusLine->SetNotice("Replaced in " + view.Source + ": " + std::to_string(view.Entries.size()) +
                          (view.Entries.size() == 1 ? " message" : " messages") + " queued");
  return result;
}
