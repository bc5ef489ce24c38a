#include "mailer/left_reply_dialog.h"

#include "tui/controls/button.h"
#include "tui/controls/static_text.h"
#include "tui/dialog.h"

std::string LeftReplyText(std::string_view Reply, uint32_t Count, std::string_view Packet, std::string_view Backup) {
  std::string r(Reply);
  return r + " holds " + std::to_string(Count) + (Count == 1 ? " message" : " messages") + ", but there is no packet " +
         std::string(Packet) + " (it may have been uploaded).\x0D\x0D" + "Start a new packet: " + r + " is kept as " +
         std::string(Backup) + ".\x0D" + "Add to them: they go into the new packet again.";
}

TDialog* MakeLeftReplyDialog(std::string_view Text) {
  constexpr int Width = 66, Height = 11;
  auto* d = new TDialog(TRect(0, 0, Width, Height), "Confirm");
  d->Options |= ofCentered;
  d->Insert(new TStaticText(TRect(3, 2, Width - 2, Height - 4), Text));
  auto* start = new TButton(TRect(3, Height - 3, 27, Height - 1), "~S~tart a new packet", cmStartNewPacket, bfDefault);
  d->Insert(start);
  d->Insert(new TButton(TRect(29, Height - 3, 45, Height - 1), "~A~dd to them", cmAddToThem, bfNormal));
  d->Insert(new TButton(TRect(47, Height - 3, 59, Height - 1), "Cancel", cmCancel, bfNormal));
  start->Select();
  return d;
}
