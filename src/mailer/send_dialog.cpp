// "Where to send Message": the addressing of a message (TSendOptions, field by field).
#include "base/text_encoding.h"
#include "mailer/board_conferences.h"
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
#include "tui/controls/static_text.h"
#include "tui/dialog.h"

TDialog* TPacketMailer::MakeSendDialog() {
  // The board's own list of its conferences, when its packet or CONTROL.DAT is here.
  auto board = ReadBoardControl("", SendOptions.QwkName.View());
  // A failed read still gives a usable dialog: an empty TBoardControl stands in, for which Known()
  // is false.
  auto* d = new TSendDialog(TRect(0, 0, 70, 17), "Where to send Message", board ? *board : TBoardControl{});
  d->Options |= ofCentered;

  auto* where = new TRadioButtons(TRect(2, 2, 68, 3),
                                  NewSItem("Directly to QUENDRAVIK BBS", NewSItem("Home BBS (on KORLA)", nullptr)));
  d->Insert(where);
  d->Insert(new TLabel(TRect(2, 1, 21, 2), "~S~end where:", where));

  // Every field is two columns wider than its capacity.
  InsertLabelledField(d, "~H~ome BBS:     ", new TInputLine(TRect(), 20), 22, 4, 2);
  // The picture is 12 characters long, the capacity of the field, which is therefore 14 columns
  // wide.
  InsertLabelledField(d, "BBS ~T~elephone:",
                      new TInputLine(TRect(), 12, new TPXPictureValidator("### ###-####", true)), 14, 6, 2);
  auto* userId = new TInputLine(TRect(), 25, new TNonBlankValidator);
  // ofValidate runs the blank check when the focus leaves the field, not only when OK closes the
  // dialog.
  userId->Options |= ofValidate;
  InsertLabelledField(d, "Your ~U~ser ID: ", userId, 27, 8, 2);
  InsertLabelledField(d, "BBS ~Q~WK Name: ", new TInputLine(TRect(), 8, new TQwkNameValidator), 10, 10, 2);
  // Blank when the read succeeded, which includes finding no board file at all; otherwise it shows
  // why the names are lacking.
  auto* name = new TStaticText(TRect(30, 11, 68, 12), board ? "" : "Conference names: " + LocaleToCp437(board.Reason()));
  // The field gets the address of the dialog's own Board, since the local board is gone once this
  // function returns. The highest number, 9000, has four digits and so fits the capacity of 4.
  d->Conference = new TConferenceField(TRect(), 4, new TRangeValidator(1, 9000), &d->Board, name);
  InsertLabelledField(d, "BBS Co~N~ference #: ", d->Conference, 6, 10, 30);
  if (ConferencePickerMaker && d->Board.Known()) {
    // The field was made with an empty TRect, so its bounds are asked for after
    // InsertLabelledField has placed it; the picker starts at its right edge.
    const TRect field = d->Conference->GetBounds();
    d->Insert(ConferencePickerMaker(TRect(field.B.X, 10, field.B.X + 3, 11), d->Conference, &d->Board));
  }
  d->Insert(name);

  d->Insert(new TCheckBoxes(TRect(2, 12, 22, 13), NewSItem("~P~ublic Message", nullptr)));
  d->Insert(new TButton(TRect(17, 14, 27, 16), "~O~K", cmOK, bfDefault));
  d->Insert(new TButton(TRect(32, 14, 42, 16), "~C~ancel", cmCancel, bfNormal));
  where->Select();
  return d;
}
