// The question before a send when a reply file holds messages but its packet is gone (the
// packet may have been uploaded and removed): start a new packet, add to them, or cancel.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/commands.h"

class TDialog;

// Commands of the three buttons (and Cancel): commands that end a dialog.
inline constexpr uint16_t cmStartNewPacket = cmYes;
inline constexpr uint16_t cmAddToThem = cmNo;

// The question's text: Reply holds Count messages, Packet is missing, Backup is where the
// old file goes on a new packet. Known: the pack record shows all of them were packed;
// false: nothing shows they ever were.
std::string LeftReplyText(std::string_view Reply, uint32_t Count, std::string_view Packet, std::string_view Backup,
                          bool Known = true);
// The dialog, centred, "Start a new packet" focused and the default; with CancelDefault,
// Cancel is both, so that Enter writes nothing.
TDialog* MakeLeftReplyDialog(std::string_view Text, bool CancelDefault = false);
