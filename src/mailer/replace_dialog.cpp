/*
 * Builds a question with three buttons; the caller runs it and takes the command of the button
 * pressed as the answer.
 */
#include "mailer/replace_dialog.h"

#include "tui/controls/button.h"
#include "tui/controls/static_text.h"
#include "tui/dialog.h"

TDialog* MakeReplaceDialog(std::string_view Text) {
  constexpr int Width = 66, Height = 15;
  auto* d = new TDialog(TRect(0, 0, Width, Height), "Confirm");
  d->Options |= ofCentered;
  // The text gets 61 columns and rows 2 to 10; row 11 stays blank above the buttons.
  d->Insert(new TStaticText(TRect(3, 2, Width - 2, Height - 4), Text));
  auto* replace = new TButton(TRect(3, Height - 3, 19, Height - 1), "~R~eplace it", cmReplaceQueued, bfDefault);
  d->Insert(replace);
  d->Insert(new TButton(TRect(21, Height - 3, 38, Height - 1), "~A~dd another", cmAddAnother, bfNormal));
  d->Insert(new TButton(TRect(40, Height - 3, 52, Height - 1), "Cancel", cmCancel, bfNormal));
  replace->Select();
  return d;
}
