// The program's command numbers (101..115). The framework's are in base/commands.h.
#pragma once

#include <cstdint>

#include "base/commands.h"

constexpr uint16_t cmWriteQwk = 101, cmShowClip = 102, cmAskInput = 104, cmPrint = 105,
                   cmHelpOverview = 110, cmAbout = 111, cmBrowseDocs = 112,
                   cmToggleVideo = 113, cmShowQueue = 114, cmPreviewQwk = 115;
