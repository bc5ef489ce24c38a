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
  std::vector<TQueuedListing> queued;
  bool replace = false;
  // A window opened from a queued message answers the question: that message goes.
  if (TQueuedListing* only = Mailer.ReplaceOnly) {
    if (auto still = FindQueuedMessage(qwkName, only->Bytes)) {
      queued = {*still};
      replace = true;
    } else {
      MessageBox("Message " + std::to_string(only->Number) + " of " + only->Source +
                     ", which this window was opened from, is no longer queued.\x0D"
                     "This listing is added as a new message.",
                 mfInformation | mfOKButton);
    }
  }
  if (!replace) queued = FindQueuedListings(qwkName, confNo.View());
  if (!replace && !queued.empty()) {
    const uint16_t choice =
        Application->ExecuteDialog(MakeReplaceDialog(ReplaceQuestionText(confNo.View(), queued)), nullptr);
    if (choice != cmReplaceQueued && choice != cmAddAnother) return TSendResult::NotWritten;
    replace = choice == cmReplaceQueued;
  }
  const TSendResult result = Mailer.Send(Text1, Len1, Text2, Len2);
  // A window opened from a queued message now stands for the message just added, the last.
  auto standForAdded = [&](const TQueueView& View) {
    if (!Mailer.ReplaceOnly || View.Entries.empty()) return;
    const TQueuedMessage& added = View.Entries.back().Message;
    *Mailer.ReplaceOnly = {added.Number, View.Source, added.Subject(), std::string(LeadLine(added)),
                           added.Header + added.Text};
  };
  if (result != TSendResult::NotWritten && !replace && Mailer.ReplaceOnly) {
    TQueueView view;
    if (ReadQueueView(qwkName, view)) standForAdded(view);
  }
  if (!replace || result == TSendResult::NotWritten) return result;
  // The new one is in: only now does the old one go, so that a failure leaves both rather
  // than neither.
  if (TResult removed = RemoveQueuedListings(qwkName, queued); !removed) {
    MessageBox("The new listing was added, but the queued one could not be removed:\x0D" + removed.Reason(),
               mfError | mfOKButton);
    return result;
  }
  TQueueView view;
  const bool read = static_cast<bool>(ReadQueueView(qwkName, view));
  if (read) standForAdded(view);
  if (StatusLine && read)
    StatusLine->SetNotice("Replaced in " + view.Source + ": " + std::to_string(view.Entries.size()) +
                          (view.Entries.size() == 1 ? " message" : " messages") + " queued");
  return result;
}
