// The question at F9 when an upload for the same listed conference is already queued:
// replace it with the new one, add another, or cancel.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/commands.h"
#include "core/question_texts.h"
#include "mailer/queued_upload.h"

class TDialog;

inline constexpr uint16_t cmReplaceQueued = cmYes;
inline constexpr uint16_t cmAddAnother = cmNo;

// The dialog, centred, "Replace it" focused; not yet run.
TDialog* MakeReplaceDialog(std::string_view Text);
