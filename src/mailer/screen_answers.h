// The questions of a send (core/send_transaction.h) answered on the screen: the details and
// "Where to send Message" dialogs, the replace question, warnings as OK/Cancel boxes, and the
// write with its busy box and left reply dialog.
#pragma once

#include "core/send_transaction.h"
#include "mailer/listing_mailer.h"

class TScreenAnswers : public TSendAnswers {
 public:
  explicit TScreenAnswers(TListingMailer& Mailer) : Mailer(Mailer) {}
  bool ConfirmAddressing(TConferenceDetails& Details, TSendOptions& Options) override;
  TQueuedChoice AskAboutQueued(const std::string& Question, const std::vector<TQueuedListing>& Queued) override;
  bool GoOnDespite(const std::string& Warning) override;
  TSendReport Write(const TWriteStep& Step) override;
  const TQueuedListing* StandsFor() override { return Mailer.ReplaceOnly; }
  void Tell(const std::string& Text) override;

 private:
  TListingMailer& Mailer;
};
