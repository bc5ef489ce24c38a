// "Conference Details": the first five conference details; the entry date has no control.
#include "mailer/labelled_field.h"
#include "mailer/listing_mailer.h"
#include "tui/controls/button.h"
#include "tui/controls/input_line.h"
#include "tui/controls/range_validator.h"
#include "tui/dialog.h"

TDialog* TListingMailer::MakeDetailsDialog() {
  auto* d = new TDialog(TRect(0, 0, 61, 13), "Conference Details");
  d->Options |= ofCentered;

  // Every field is two columns wider than its capacity.
  auto* confNo = new TInputLine(TRect(), 4, new TRangeValidator(1, 9000));
  InsertLabelledField(d, "Conf. ~N~o on ZRK:  ", confNo, 6, 2, 2);
  InsertLabelledField(d, "~S~hort Name: ", new TInputLine(TRect(), 12), 14, 2, 30);
  InsertLabelledField(d, "Con~f~erence Name:  ", new TInputLine(TRect(), 30), 32, 4, 2);
  InsertLabelledField(d, "~M~oderator:        ", new TInputLine(TRect(), 25), 27, 6, 2);
  InsertLabelledField(d, "Moderator's ~B~BS:  ", new TInputLine(TRect(), 25), 27, 8, 2);

  // Cancel comes before OK here, so Tab reaches it first.
  d->Insert(new TButton(TRect(32, 10, 42, 12), "~C~ancel", cmCancel, bfNormal));
  d->Insert(new TButton(TRect(17, 10, 27, 12), "~O~K", cmOK, bfDefault));
  confNo->Select();
  return d;
}
