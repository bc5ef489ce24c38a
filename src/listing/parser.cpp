/*
 * Scans the text as two spans, leaving the gap where it is, before the selection is overwritten
 * with the body's bounds.
 */
#include "listing/parser.h"

#include "core/listing_scan.h"
#include "core/text_spans.h"
#include "mailer/listing_details.h"

void ParseListing(TGapBuffer& Editor) {
  const TListingScan Scan = ScanListing(SpansOf(Editor), Editor.SelStart, Editor.SelEnd);
  Editor.SelStart = Scan.BodyStart;
  Editor.SelEnd = Scan.BodyEnd;
  SetListingDetails(Scan.Details);
}
