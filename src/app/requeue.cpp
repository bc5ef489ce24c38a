#include "app/requeue.h"

#include "app/listing_window.h"
#include "core/listing_from_message.h"
#include "listing/write_qwk.h"
#include "mailer/listing_mailer.h"
#include "qwk/record/message_fields.h"
#include "qwk/record/reply_file.h"
#include "tui/controls/message_box.h"
#include "tui/program.h"

namespace {
// The queued message as the queue reads it, from the bytes the window keeps.
TQueuedMessage MessageOf(const TQueuedListing& Listing) {
  TQueuedMessage m;
  m.Number = Listing.Number;
  m.Header = Listing.Bytes.substr(0, std::min<size_t>(Listing.Bytes.size(), QwkBlockSize));
  m.Text = Listing.Bytes.substr(m.Header.size());
  return m;
}
}  // namespace

std::string RequeueTitle(const TQueuedListing& Message) {
  return "Message " + std::to_string(Message.Number) + " of " + Message.Source + " (F9 replaces it)";
}

void EditQueuedUpload(const TQueueEntry& Entry, const std::string& Source) {
  const TQueuedMessage& m = Entry.Message;
  auto listing = ListingFromMessage(m.Body());
  if (!listing) {
    MessageBox("Message " + std::to_string(m.Number) + " cannot be edited as a listing:\x0D" + listing.Reason(),
               mfError | mfOKButton);
    return;
  }
  TListingWindow* w = OpenListingWindow("", true);
  if (!w) return;
  auto* editor = static_cast<TListingEditor*>(w->Editor);
  editor->Requeue = TQueuedListing{m.Number, Source, m.Subject(), std::string(LeadLine(m)), m.Header + m.Text};
  editor->SetEditorText(listing->Text);
  editor->Modified = false;
  // The whole listing selected: F9 at once sends it as it stands.
  editor->SetSelect(0, editor->BufLen, false);
  w->Frame->DrawView();
  if (!listing->ReadsBack)
    MessageBox("The listing rebuilt from message " + std::to_string(m.Number) +
                   " does not read back to all of its fields.\x0D" "Check them in Conference Details at F9.",
               mfWarning | mfOKButton);
}

void WriteQwkReplacing(TListingEditor& Editor) {
  TQueuedListing& target = *Editor.Requeue;
  const TQueuedMessage m = MessageOf(target);
  TSendOptions& o = ListingMailer.SendOptions;
  o.Conference = std::to_string(m.Conference());
  o.PublicMsg = IsPrivateMessage(m) ? 0 : 1;
  if (auto listing = ListingFromMessage(m.Body()); listing && !listing->HomeBBS.empty()) {
    o.HomeBBS = listing->HomeBBS;
    o.Telephone = listing->Telephone;
  }
  ListingMailer.ReplaceOnly = &target;
  WriteQwk(Editor);
  ListingMailer.ReplaceOnly = nullptr;
  if (Editor.Owner) Editor.Owner->DrawView();  // the title names the new message
}
