/*
 * Puts the questions of a send to the user through the mailer's dialogs and message boxes, and
 * turns the command that ended a box into the answer the send expects.
 */
#include "mailer/screen_answers.h"

#include "mailer/replace_dialog.h"
#include "tui/controls/message_box.h"
#include "tui/program.h"

bool TScreenAnswers::ConfirmAddressing(TConferenceDetails& Details, TSendOptions& Options) {
  Mailer.SetDetails(Details);
  Mailer.SendOptions = Options;
  const bool confirmed = Mailer.Ask(nullptr, 0, nullptr, 0);
  // Copied back whatever the answer was, so a refused dialog also hands the caller what the mailer
  // holds by then.
  Details = Mailer.Details;
  Options = Mailer.SendOptions;
  return confirmed;
}

TQueuedChoice TScreenAnswers::AskAboutQueued(const std::string& Question, const std::vector<TQueuedListing>&) {
  const uint16_t choice = Application->ExecuteDialog(MakeReplaceDialog(Question), nullptr);
  // A command other than these two counts as Cancel, so nothing is replaced or added without an
  // explicit choice.
  if (choice == cmReplaceQueued) return TQueuedChoice::Replace;
  return choice == cmAddAnother ? TQueuedChoice::Add : TQueuedChoice::Cancel;
}

bool TScreenAnswers::GoOnDespite(const std::string& Warning) {
  return MessageBox(Warning + "\x0D\x0DSend it all the same?", mfWarning | mfOKCancel) == cmOK;
}

TSendReport TScreenAnswers::Write(const TWriteStep& Step) { return Mailer.WriteShown(Step); }

void TScreenAnswers::Tell(const std::string& Text) { MessageBox(Text, mfInformation | mfOKButton); }
