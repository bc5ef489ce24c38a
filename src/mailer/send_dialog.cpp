// "Where to send Message": the addressing of a message (TSendOptions, field by field).
#include "mailer/labelled_field.h"
#include "mailer/non_blank_validator.h"
#include "mailer/packet_mailer.h"
#include "tui/controls/button.h"
#include "tui/controls/check_boxes.h"
#include "tui/controls/input_line.h"
#include "tui/controls/label.h"
#include "tui/controls/picture_validator.h"
#include "tui/controls/radio_buttons.h"
#include "tui/controls/range_validator.h"
#include "tui/dialog.h"

// The dialog's data follows TSendOptions field by field, so a control added, removed or moved here
// has to be matched in that record.
TDialog* TPacketMailer::MakeSendDialog() {
  auto* d = new TDialog(TRect(0, 0, 70, 17), "Where to send Message");
  d->Options |= ofCentered;

  // Made before its label, which needs the pointer to it, and kept for the Select at the end.
  auto* where = new TRadioButtons(TRect(2, 2, 68, 3),
                                  NewSItem("Directly to QUENDRAVIK BBS", NewSItem("Home BBS (on KORLA)", nullptr)));
  d->Insert(where);
  d->Insert(new TLabel(TRect(2, 1, 21, 2), "~S~end where:", where));

  // Every field is two columns wider than its capacity.
  InsertLabelledField(d, "~H~ome BBS:     ", new TInputLine(TRect(), 20), 22, 4, 2);
  // Each # stands for one digit, so the picture is 3 + 1 + 3 + 1 + 4 = 12 characters, exactly the
  // field's capacity.
  InsertLabelledField(d, "BBS ~T~elephone:",
                      new TInputLine(TRect(), 12, new TPXPictureValidator("### ###-####", true)), 14, 6, 2);
  // Held in a variable because, unlike the other input lines, it gets an option of its own before
  // it is inserted.
  auto* userId = new TInputLine(TRect(), 25, new TNonBlankValidator);
  userId->Options |= ofValidate;
  InsertLabelledField(d, "Your ~U~ser ID: ", userId, 27, 8, 2);
  InsertLabelledField(d, "BBS ~Q~WK Name: ", new TInputLine(TRect(), 8, new TQwkNameValidator), 10, 10, 2);
  // Four characters are enough for the upper limit, 9000. The field shares row 10 with the QWK
  // name, hence the start at column 30.
  InsertLabelledField(d, "BBS Co~N~ference #: ", new TInputLine(TRect(), 4, new TRangeValidator(1, 9000)), 6, 10,
                      30);

  d->Insert(new TCheckBoxes(TRect(2, 12, 22, 13), NewSItem("~P~ublic Message", nullptr)));
  d->Insert(new TButton(TRect(17, 14, 27, 16), "~O~K", cmOK, bfDefault));
  d->Insert(new TButton(TRect(32, 14, 42, 16), "~C~ancel", cmCancel, bfNormal));
  where->Select();
  return d;
}
