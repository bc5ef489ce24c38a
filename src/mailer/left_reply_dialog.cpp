/*
 * Words the question about a left reply file and builds its dialog. The text and the dialog are
 * made separately, and the button's command is the answer, so the caller has to act on it.
 */
#include "mailer/left_reply_dialog.h"

#include "tui/controls/button.h"
#include "tui/controls/static_text.h"
#include "tui/dialog.h"

std::string LeftReplyText(std::string_view Reply, uint32_t Count, std::string_view Packet, std::string_view Backup,
                          bool Known) {
  std::string r(Reply);
  // Known changes both the reason given here and the ending below: only messages that were packed
  // before go into the new packet "again".
  const std::string why = Known ? " (all of them went into a packet, which may have been uploaded)."
                                : ". Nothing shows that they ever went into a packet of this program.";
  return r + " holds " + std::to_string(Count) + (Count == 1 ? " message" : " messages") + ", but there is no packet " +
         std::string(Packet) + why + "\x0D\x0D" + "Start a new packet: " + r + " is kept as " + std::string(Backup) +
         ".\x0D" + "Add to them: they go into the new packet" + (Known ? " again." : ".");
}

TDialog* MakeLeftReplyDialog(std::string_view Text, bool CancelDefault) {
  constexpr int Width = 66, Height = 12;
  auto* d = new TDialog(TRect(0, 0, Width, Height), "Confirm");
  d->Options |= ofCentered;
  // The text takes rows 2 to 7 and the buttons rows 9 and 10, leaving row 8 blank.
  d->Insert(new TStaticText(TRect(3, 2, Width - 2, Height - 4), Text));
  auto* start = new TButton(TRect(3, Height - 3, 27, Height - 1), "~S~tart a new packet", cmStartNewPacket,
                            CancelDefault ? bfNormal : bfDefault);
  d->Insert(start);
  d->Insert(new TButton(TRect(29, Height - 3, 45, Height - 1), "~A~dd to them", cmAddToThem, bfNormal));
  auto* cancel = new TButton(TRect(47, Height - 3, 59, Height - 1), "Cancel", cmCancel,
                             CancelDefault ? bfDefault : bfNormal);
  d->Insert(cancel);
  // Focus follows the default flag and is set after all the inserts, so that it does not depend on
  // their order.
  if (CancelDefault) cancel->Select();
  else start->Select();
  return d;
}
