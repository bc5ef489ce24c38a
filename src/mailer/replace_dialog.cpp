/*
 * Words the question about an already queued upload and builds the dialog that puts it.
 * SendCorrectedListing makes the text first, hands it to the dialog and acts on the command the
 * dialog ends with.
 */
#include "mailer/replace_dialog.h"

#include "tui/controls/button.h"
#include "tui/controls/static_text.h"
#include "tui/dialog.h"

std::string ReplaceQuestionText(std::string_view ConfNo, const std::vector<TQueuedListing>& Queued) {
  // Queued must hold at least one entry, as back() of an empty vector is undefined; the caller
  // asks only when the search found something.
  const TQueuedListing& last = Queued.back();
  std::string text = "Conference " + std::string(TrimBlanks(ConfNo)) + " is already queued as message " +
                     std::to_string(last.Number) + " of " + last.Source;
  // The last one is named above, so three queued uploads give "(and 2 more before it)".
  if (Queued.size() > 1) text += "\x0D(and " + std::to_string(Queued.size() - 1) + " more before it)";
  return text + ":\x0D\x0D" + PrintableText(last.Subject) + "\x0D" + PrintableText(last.Lead) + "\x0D\x0D" +
         "Replace it: the queued one goes and this one is added.\x0D" + "Add another: both are sent.";
}

TDialog* MakeReplaceDialog(std::string_view Text) {
  constexpr int Width = 66, Height = 15;
  auto* d = new TDialog(TRect(0, 0, Width, Height), "Confirm");
  d->Options |= ofCentered;
  d->Insert(new TStaticText(TRect(3, 2, Width - 2, Height - 4), Text));
  auto* replace = new TButton(TRect(3, Height - 3, 19, Height - 1), "~R~eplace it", cmReplaceQueued, bfDefault);
  d->Insert(replace);
  d->Insert(new TButton(TRect(21, Height - 3, 38, Height - 1), "~A~dd another", cmAddAnother, bfNormal));
  d->Insert(new TButton(TRect(40, Height - 3, 52, Height - 1), "Cancel", cmCancel, bfNormal));
  replace->Select();
  return d;
}
