// Recognises the conference listing in the editor's selection (ScanListing of the core):
// stores its six details into ListingMailer and narrows the selection to the listing's
// body, the lines between the header line and the closing line of hyphens.
#pragma once

#include "core/gap_buffer.h"

void ParseListing(TGapBuffer& Editor);
