// The question before a send when a reply file holds messages but its packet is gone (the
// packet may have been uploaded and removed): start a new packet, add to them, or cancel.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/commands.h"
#include "core/question_texts.h"

class TDialog;

// Commands of the three buttons (and Cancel): commands that end a dialog.
inline constexpr uint16_t cmStartNewPacket = cmYes;
inline constexpr uint16_t cmAddToThem = cmNo;

// The dialog, centred, "Start a new packet" focused and the default; with CancelDefault,
// Cancel is both, so that Enter writes nothing.
TDialog* MakeLeftReplyDialog(std::string_view Text, bool CancelDefault = false);
