// Recognises a conference listing in a range of a text: picks out its six details and finds
// its body, the lines between the header line (the first line that is neither blank nor a
// line of hyphens) and the closing line of hyphens. Plain text in, a record out.
#pragma once

#include "core/conference_details.h"
#include "core/gap_buffer.h"
#include "core/text_spans.h"

struct TListingScan {
  // Each detail is a single blank when the listing does not give it.
  TConferenceDetails Details;
  // Where the body begins: behind the header line, or Start when there is none.
  TBufPos BodyStart = 0;
  // Where it ends: at the start of the closing line, or End when there is none.
  TBufPos BodyEnd = 0;
};

// Scans the lines of Text from Start; a line that begins before End is read whole. With
// the editor's selection as the range, BodyStart and BodyEnd are the selection the
// Write-packet command hands on (BodyStart may then lie beyond BodyEnd: a selection that
// ends inside the header line).
TListingScan ScanListing(const TTextSpans& Text, TBufPos Start, TBufPos End);
