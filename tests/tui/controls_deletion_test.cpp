// A field holding text its validator refuses (put there by a program) can be cleaned up
// with Backspace and Del; a valid text still may not become invalid by deleting.
#include "controls_fixture.h"
#include "tui/controls/input_line.h"
#include "tui/controls/picture_validator.h"
#include "tui/controls/range_validator.h"
#include "base/pstring.h"

namespace {

TEST_F(ControlsTest, DeletingFromRefusedTextIsAllowed) {
  auto* d = new TDialog(TRect(0, 0, 30, 6), "T");
  auto* line = new TInputLine(TRect(2, 2, 10, 3), 4, new TRangeValidator(1, 9000));
  d->Insert(line);
  PString<4> rec("MODE");
  Driver.PushKey(kbEnd);
  for (int i = 0; i < 4; ++i) Driver.PushKey(kbBack);
  Driver.PushText("12x3");  // the letter is refused while typing
  Driver.PushKey(kbEnter);
  Driver.PushCommand(cmOK);
  EXPECT_EQ(App.ExecuteDialog(d, &rec), cmOK);
  EXPECT_EQ(rec.Str(), "123");
}

TEST_F(ControlsTest, DeletingCannotBreakAValidPicture) {
  auto* d = new TDialog(TRect(0, 0, 30, 6), "T");
  auto* line = new TInputLine(TRect(2, 2, 16, 3), 12, new TPXPictureValidator("### ###-####", true));
  d->Insert(line);
  PString<12> rec("555 123-4567");
  Driver.PushKey(kbHome);
  Driver.PushKey(kbRight);
  Driver.PushKey(kbRight);
  Driver.PushKey(kbRight);
  Driver.PushKey(kbBack);  // would give "55 123-4567": refused, the text stays
  Driver.PushCommand(cmOK);
  EXPECT_EQ(App.ExecuteDialog(d, &rec), cmOK);
  EXPECT_EQ(rec.Str(), "555 123-4567");
}

}  // namespace
