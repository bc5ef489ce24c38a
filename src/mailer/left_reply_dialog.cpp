/*
 * Builds the question with its three buttons; running it and reading the command that ended it are
 * left to the caller.
 */
#include "mailer/left_reply_dialog.h"

#include "tui/controls/button.h"
#include "tui/controls/static_text.h"
#include "tui/dialog.h"

TDialog* MakeLeftReplyDialog(std::string_view Text, bool CancelDefault) {
  constexpr int Width = 66, Height = 12;
  auto* d = new TDialog(TRect(0, 0, Width, Height), "Confirm");
  d->Options |= ofCentered;
  // The text gets columns 3 to 63 and rows 2 to 7, which leaves row 8 blank above the buttons at
  // row 9.
  d->Insert(new TStaticText(TRect(3, 2, Width - 2, Height - 4), Text));
  auto* start = new TButton(TRect(3, Height - 3, 27, Height - 1), "~S~tart a new packet", cmStartNewPacket,
                            CancelDefault ? bfNormal : bfDefault);
  d->Insert(start);
  d->Insert(new TButton(TRect(29, Height - 3, 45, Height - 1), "~A~dd to them", cmAddToThem, bfNormal));
  auto* cancel = new TButton(TRect(47, Height - 3, 59, Height - 1), "Cancel", cmCancel,
                             CancelDefault ? bfDefault : bfNormal);
  d->Insert(cancel);
  if (CancelDefault) cancel->Select();
  else start->Select();
  return d;
}
