// The Write-packet command (F9) of a listing editor: parses the selected listing and
// sends its body as one upload message through ListingMailer.
#pragma once

#include "core/gap_buffer.h"

void WriteQwk(TGapBuffer& Editor);

// The box for a command on the listing that finds nothing selected.
void ShowNoSelection();
