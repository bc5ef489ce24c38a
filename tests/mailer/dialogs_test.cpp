// Both dialogs on the memory driver: layout, Tab order, validation and data transfer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mailer/labelled_field.h"
#include "mailer_fixture.h"
#include "support/screen.h"
#include "tui/controls/button.h"
#include "tui/controls/check_boxes.h"
#include "tui/controls/input_line.h"
#include "tui/controls/label.h"
#include "tui/controls/radio_buttons.h"

namespace {
using namespace mailer_test;

// Runs the mailer's real dialogs from a script. Keys and actions are queued on the driver first,
// then RunSend or RunDetails runs the dialog, which works through the queue until a key closes it.
// Whatever needs the open dialog, such as a screen shot or the focus, must therefore be read
// inside a queued action. The results are checked after the run returns.
struct DialogTest : TAppTest {
  TDialog* D = nullptr;
  TPoint Org;  // the dialog's top-left corner on the screen

  void SetUp() override {
    TAppTest::SetUp();
    SetExampleDetails(Mailer);
    Mailer.SendOptions.UserID = "Ann Example";
  }
  // D is set before ExecuteDialog starts, so that queued actions can reach the dialog. The options
  // record fills the controls and receives their values on OK; the return value is the command
  // that closed the dialog.
  uint16_t RunSend() {
    D = Mailer.MakeSendDialog();
    return App.ExecuteDialog(D, &Mailer.SendOptions);
  }
  uint16_t RunDetails() {
    D = Mailer.MakeDetailsDialog();
    return App.ExecuteDialog(D, &Mailer.Details);
  }
  // Inside an action: where the dialog stands.
  void Locate() { Org = D->MakeGlobal({0, 0}); }
  // An input field spans [x0, x1) on row y: its colour starts and ends there.
  bool FieldSpans(int x0, int x1, int y) const {
    // The last column of the field gives the reference colour. For FieldSpans(17, 39, 4), column
    // 38 is the reference: column 17 must match it, while columns 16 and 39 must differ. The
    // coordinates are relative to the dialog, so Locate has to run first.
    TAttr inside = Driver.AttrAt(Org.X + x1 - 1, Org.Y + y);
    return Driver.AttrAt(Org.X + x0 - 1, Org.Y + y) != inside && Driver.AttrAt(Org.X + x1, Org.Y + y) != inside &&
           Driver.AttrAt(Org.X + x0, Org.Y + y) == inside;
  }
  // The focused control of the dialog, and the selectable controls in insertion order.
  TView* Focused() const { return D->Current; }
  std::vector<TView*> Selectable() const {
    std::vector<TView*> v;
    for (TView* p : D->Children)
      if (p->Options & ofSelectable) v.push_back(p);
    return v;
  }
  // Names a control by what tells it apart: an input line by its maximum length, a button by its
  // command (10 is OK, 11 is Cancel). A null pointer fails each cast and gives "none".
  static std::string Describe(TView* p) {
    if (dynamic_cast<TRadioButtons*>(p)) return "radio";
    if (dynamic_cast<TCheckBoxes*>(p)) return "check";
    if (auto* f = dynamic_cast<TInputLine*>(p)) return "input " + std::to_string(f->MaxLen);
    if (auto* b = dynamic_cast<TButton*>(p)) return "button " + std::to_string(b->Command);
    return p ? "other" : "none";
  }
  // Counts from 0. n goes down only when the cast succeeds, so other controls are skipped without
  // being counted. In the send dialog Field(1) is the telephone and Field(4) the conference
  // number. Gives null when there are fewer input lines.
  TInputLine* Field(int n) const {  // the n-th input line, in insertion order
    for (TView* p : D->Children)
      if (auto* f = dynamic_cast<TInputLine*>(p); f && n-- == 0) return f;
    return nullptr;
  }
  void Clear(int count) {
    Driver.PushKey(kbEnd);
    for (int i = 0; i < count; ++i) Driver.PushKey(kbBack);
  }
};

TEST(LabelledField, VisibleLengthAndPlacement) {
  EXPECT_EQ(VisibleLength(""), 0);
  // The tildes that mark the hot key take no column, but trailing blanks do: 9 characters of text
  // plus 5 blanks make 14.
  EXPECT_EQ(VisibleLength("~H~ome BBS:     "), 14);
  EXPECT_EQ(VisibleLength("Conf. ~N~o on ZRK:  "), 18);
  EXPECT_EQ(VisibleLength("~~"), 0);

  TGroup g(TRect(0, 0, 60, 10));
  auto* field = new TInputLine(TRect(), 4);
  // The label text is 18 columns wide, so from column 30 it ends at 48. One column is left free
  // and the field of width 6 covers 49 to 55, on row 10.
  InsertLabelledField(&g, "BBS Co~N~ference #: ", field, 6, 10, 30);
  // An ASSERT, because the lines below index both children and would read past the end if one were
  // missing.
  ASSERT_EQ(g.Children.size(), 2u);
  EXPECT_EQ(g.Children[0], field) << "the field comes before its label";
  EXPECT_EQ(field->GetBounds(), TRect(49, 10, 55, 11));
  auto* label = dynamic_cast<TLabel*>(g.Children[1]);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetBounds(), TRect(30, 10, 48, 11));
  EXPECT_EQ(label->Link, field);
}

// Compares the whole dialog with a drawing, and separately checks the extent of the fields, which
// shows only in the colours and not in the text.
TEST_F(DialogTest, SendDialogShowsTheAddressingFieldsAndAnswers) {
  TScreenShot shot;
  Driver.PushAction([&] {
    Locate();
    shot = Shot(Driver);
    // A member added to the record without a matching control, or a control without a member,
    // makes the two sizes differ.
    EXPECT_EQ(D->DataSize(), sizeof(TSendOptions)) << "the record mirrors the controls";
    // Each field is two columns wider than the text it can hold: 39 - 17 = 22 for the 20
    // characters of the home BBS, and 55 - 49 = 6 for the 4 of the conference number.
    EXPECT_TRUE(FieldSpans(17, 39, 4));
    EXPECT_TRUE(FieldSpans(17, 31, 6));
    EXPECT_TRUE(FieldSpans(17, 44, 8));
    EXPECT_TRUE(FieldSpans(17, 27, 10));
    EXPECT_TRUE(FieldSpans(49, 55, 10));
  });
  // Queued after the action, so the shot is taken while the dialog is still open.
  Driver.PushKey(kbEsc);
  EXPECT_EQ(RunSend(), cmCancel);
  // The rectangle is in screen coordinates, with its right and bottom edges exclusive: rows 4 to
  // 20 are the 17 lines drawn here.
  ExpectScreen(shot, TRect(5, 4, 75, 21), R"(
╔═[■]══════════════════ Where to send Message ═══════════════════════╗
║ Send where:                                                        ║
║  (•) Directly to QUENDRAVIK BBS  ( ) Home BBS (on KORLA)           ║
║                                                                    ║
║ Home BBS:       ZRK                                                ║
║                                                                    ║
║ BBS Telephone:  555 019-3377                                       ║
║                                                                    ║
║ Your User ID:   Ann Example                                        ║
║                                                                    ║
║ BBS QWK Name:   ZRK         BBS CoNference #:   90                 ║
║                                                                    ║
║  [X] Public Message                                                ║
║                                                                    ║
║                    OK   ▄       Cancel ▄                           ║
║                  ▀▀▀▀▀▀▀▀       ▀▀▀▀▀▀▀▀                           ║
╚════════════════════════════════════════════════════════════════════╝
)");
}

TEST_F(DialogTest, DetailsDialogShowsFiveFieldsButNotTheEntryDate) {
  TScreenShot shot;
  Driver.PushAction([&] {
    Locate();
    shot = Shot(Driver);
    // The entry date has no control, so the dialog's data is smaller than the record by exactly
    // that one string.
    EXPECT_EQ(D->DataSize(), sizeof(TConferenceDetails) - sizeof(PString<12>)) << "all but the entry date";
    EXPECT_TRUE(FieldSpans(21, 27, 2));
    EXPECT_TRUE(FieldSpans(43, 57, 2));
    // 32 columns for the 30 characters of the conference name, by the same two-column margin as in
    // the send dialog.
    EXPECT_TRUE(FieldSpans(21, 53, 4));
    EXPECT_TRUE(FieldSpans(21, 48, 6));
    EXPECT_TRUE(FieldSpans(21, 48, 8));
  });
  Driver.PushKey(kbEsc);
  EXPECT_EQ(RunDetails(), cmCancel);
  ExpectScreen(shot, TRect(9, 6, 70, 19), R"(
╔═[■]═══════════════ Conference Details ════════════════════╗
║                                                           ║
║ Conf. No on ZRK:    123     Short Name:   GARDEN          ║
║                                                           ║
║ Conference Name:    Garden Talk                           ║
║                                                           ║
║ Moderator:          Ann Example                           ║
║                                                           ║
║ Moderator's BBS:    Example Board                         ║
║                                                           ║
║                    OK   ▄       Cancel ▄                  ║
║                  ▀▀▀▀▀▀▀▀       ▀▀▀▀▀▀▀▀                  ║
╚═══════════════════════════════════════════════════════════╝
)");
}

TEST_F(DialogTest, TabOrderAndInitialFocus) {
  // Each round notes the focus before pressing Tab, so the first entry is the control focused on
  // opening. The send dialog has nine stops, and the tenth note shows that Tab wraps round to the
  // first.
  std::vector<std::string> seen;
  auto note = [&] { seen.push_back(Describe(Focused())); };
  // "Where to send Message": radio buttons first, then the five fields, the check box,
  // OK and Cancel, and round again.
  for (int i = 0; i < 10; ++i) {
    Driver.PushAction(note);
    Driver.PushKey(kbTab);
  }
  Driver.PushKey(kbEsc);
  RunSend();
  EXPECT_EQ(seen, (std::vector<std::string>{"radio", "input 20", "input 12", "input 25", "input 8", "input 4",
                                            "check", "button 10", "button 11", "radio"}));

  // "Conference Details": the conference number first; Cancel before OK.
  seen.clear();
  // Seven stops here, five fields and two buttons, so the eighth note is the wrap. The two "input
  // 25" entries are the moderator and the moderator's BBS, which Describe cannot tell apart.
  for (int i = 0; i < 8; ++i) {
    Driver.PushAction(note);
    Driver.PushKey(kbTab);
  }
  Driver.PushKey(kbEsc);
  RunDetails();
  EXPECT_EQ(seen, (std::vector<std::string>{"input 4", "input 12", "input 30", "input 25", "input 25",
                                            "button 11", "button 10", "input 4"}));
}

// Three fields are made invalid at once. Each OK stops at one of them, shows its message and moves
// the focus there, so the order of the boxes is the order of checking: conference number, then QWK
// name, then user ID.
TEST_F(DialogTest, OkValidatesFromTheLastFieldBackwards) {
  Mailer.SendOptions.QwkName = "";
  Mailer.SendOptions.Conference = "0";
  Mailer.SendOptions.UserID = "";
  TScreenShot rangeBox, blankBox;
  std::string afterRange, afterBlank;
  // The focus is still on the radio buttons; Enter presses OK from there.
  Driver.PushKey(kbEnter);
  Driver.PushAction([&] { rangeBox = Shot(Driver); });
  Driver.PushKey(kbEnter);  // closes the box
  Driver.PushAction([&] { afterRange = Describe(Focused()); });
  Driver.PushText("12");    // the whole text was selected
  Driver.PushKey(kbEnter);
  Driver.PushAction([&] { blankBox = Shot(Driver); });
  // Closes the blank-field box. The next action then finds the focus in the QWK name, ready for
  // the text typed after it.
  Driver.PushKey(kbEnter);
  Driver.PushAction([&] { afterBlank = Describe(Focused()); });
  Driver.PushText("QWK1");
  Driver.PushKey(kbEnter);  // next: the blank user id
  Driver.PushKey(kbEnter);
  Driver.PushText("  Ann");  // leading blanks are kept
  Driver.PushKey(kbEnter);
  EXPECT_EQ(RunSend(), cmOK);
  EXPECT_TRUE(Shows(rangeBox, "Value not in the range 1 to 9000"));
  // The two blank fields are invalid as well, but only the first failure found is reported.
  EXPECT_FALSE(Shows(rangeBox, "Field can not be blank."));
  EXPECT_TRUE(Shows(blankBox, "Field can not be blank."));
  EXPECT_TRUE(Shows(blankBox, "Information"));
  EXPECT_EQ(afterRange, "input 4");
  EXPECT_EQ(afterBlank, "input 8");
  EXPECT_EQ(Mailer.SendOptions.Conference.Str(), "12");
  EXPECT_EQ(Mailer.SendOptions.QwkName.Str(), "QWK1");
  EXPECT_EQ(Mailer.SendOptions.UserID.Str(), "  Ann");
}

// The bad name is put straight into the record, so it reaches the field without being typed and it
// is OK that has to refuse it.
TEST_F(DialogTest, NoBoardsQwkNameIsRefusedAndKeepsTheFocus) {
  for (const char* bad : {"../X", "-o", "A B", "ZRK*", "1ZRK", "SYSOP"}) {
    Mailer.SendOptions.QwkName = bad;
    TScreenShot box;
    std::string focus;
    Driver.PushKey(kbEnter);
    Driver.PushAction([&] { box = Shot(Driver); });
    // Closes the message box; the Esc queued further down then cancels the dialog itself, because
    // OK was refused and left it open.
    Driver.PushKey(kbEnter);
    Driver.PushAction([&] { focus = Describe(Focused()); });
    Driver.PushKey(kbEsc);
    EXPECT_EQ(RunSend(), cmCancel) << bad;
    EXPECT_TRUE(Shows(box, "The BBS QWK name \"" + std::string(bad) + "\" is no")) << bad;
    EXPECT_TRUE(Shows(box, "Error")) << bad;
    // 8 is the length of the QWK name field, which no other input line of this dialog shares.
    EXPECT_EQ(focus, "input 8") << bad;
    EXPECT_EQ(Mailer.SendOptions.QwkName.Str(), bad) << "record unchanged";
  }
}

// Here the check comes from leaving the field with Tab, not from OK. A text of blanks alone counts
// as blank.
TEST_F(DialogTest, BlankUserIdHoldsTheFocusWhenLeft) {
  Mailer.SendOptions.UserID = "   ";
  TScreenShot box;
  std::string focus;
  for (int i = 0; i < 3; ++i) Driver.PushKey(kbTab);  // radio buttons -> home -> phone -> user id
  Driver.PushKey(kbTab);                              // leaving the blank user id
  Driver.PushAction([&] { box = Shot(Driver); });
  Driver.PushKey(kbEnter);
  Driver.PushAction([&] { focus = Describe(Focused()); });
  Driver.PushKey(kbEsc);
  RunSend();
  EXPECT_TRUE(Shows(box, "Field can not be blank."));
  // Had the fourth Tab gone through, the focus would be on the QWK name, "input 8".
  EXPECT_EQ(focus, "input 25");
}

TEST_F(DialogTest, TelephoneFieldFillsThePictureAndRefusesIncompleteNumbers) {
  // The picture supplies the blank and the hyphen, so only digits are typed. "5550" becomes "555
  // 0". In "55a5" the letter is dropped, the last 5 completes the first group, and the blank after
  // it is filled in, giving "555 ". An empty number is accepted, an unfinished one is not.
  struct TCase {
    const char* Typed;
    const char* Shown;  // the field's text after typing
    bool Accepted;      // by OK
  } cases[] = {
      {"", "", true},
      {"5550193377", "555 019-3377", true},
      {"5550", "555 0", false},
      {"55a5", "555 ", false},  // the letter is refused while typing
  };
  for (const TCase& c : cases) {
    std::string shown;
    TScreenShot box;
    Driver.PushKey(kbTab);
    Driver.PushKey(kbTab);  // the telephone field, its text selected
    // Clears the selected text. The mailer is shared by the cases, so the field opens with
    // whatever the last accepted case stored.
    Driver.PushKey(kbDel);
    Driver.PushText(c.Typed);
    // Read before Enter, since an accepted OK closes the dialog.
    Driver.PushAction([&] { shown = Field(1)->Data; });
    Driver.PushKey(kbEnter);
    // A refusal leaves a message box over the open dialog, which takes two more keys: Enter for
    // the box and Esc for the dialog. An accepted case must not queue them, as its dialog is
    // already gone.
    if (!c.Accepted) {
      Driver.PushAction([&] { box = Shot(Driver); });
      Driver.PushKey(kbEnter);
      Driver.PushKey(kbEsc);
    }
    EXPECT_EQ(RunSend(), c.Accepted ? cmOK : cmCancel) << c.Typed;
    EXPECT_EQ(shown, c.Shown) << c.Typed;
    if (c.Accepted) {
      EXPECT_EQ(Mailer.SendOptions.Telephone.Str(), c.Shown);
    } else {
      EXPECT_TRUE(Shows(box, "Input does not conform to picture:")) << c.Typed;
      EXPECT_TRUE(Shows(box, "### ###-####")) << c.Typed;
    }
  }
}

// The same cases go through both dialogs, since each has its own conference number field. The
// limits 1 and 9000 are themselves accepted. "9001" can be typed, because its four digits fit the
// field, and is refused at OK. In "9x" the letter never gets in, which leaves a valid 9. Unlike
// the telephone, an empty number is refused.
TEST_F(DialogTest, ConferenceRangeInBothDialogs) {
  struct TCase {
    const char* Typed;
    const char* Shown;
    bool Accepted;
  } cases[] = {{"9000", "9000", true}, {"1", "1", true},  {"0", "0", false},
               {"9001", "9001", false}, {"", "", false}, {"9x", "9", true}};
  for (bool details : {false, true}) {
    for (const TCase& c : cases) {
      std::string shown;
      TScreenShot box;
      if (details) {
        // The conference number has the focus, its text selected.
        Driver.PushKey(kbDel);
      } else {
        // Radio buttons, home BBS, telephone, user ID, QWK name, conference number: five Tabs from
        // the first to the last.
        for (int i = 0; i < 5; ++i) Driver.PushKey(kbTab);
        Driver.PushKey(kbDel);
      }
      Driver.PushText(c.Typed);
      // The number is the first input line of the details dialog and the fifth of the send dialog.
      Driver.PushAction([&] { shown = (details ? Field(0) : Field(4))->Data; });
      Driver.PushKey(kbEnter);
      if (!c.Accepted) {
        Driver.PushAction([&] { box = Shot(Driver); });
        Driver.PushKey(kbEnter);
        Driver.PushKey(kbEsc);
      }
      // The queued actions hold references to shown and box, so the dialog has to run within this
      // round of the loop, while both still exist.
      uint16_t end = details ? RunDetails() : RunSend();
      EXPECT_EQ(end, c.Accepted ? cmOK : cmCancel) << details << " " << c.Typed;
      EXPECT_EQ(shown, c.Shown) << details << " " << c.Typed;
      if (!c.Accepted) {
        EXPECT_TRUE(Shows(box, "Value not in the range 1 to 9000")) << details << " " << c.Typed;
      }
      if (c.Accepted) {
        EXPECT_EQ((details ? Mailer.Details.ConfNo : Mailer.SendOptions.Conference).Str(), c.Shown);
      }
    }
  }
}

TEST_F(DialogTest, DetailsCancelKeepsAndOkReplacesFiveFields) {
  // A known date, so that the last check can tell that OK left it alone.
  Mailer.Details.EntryDate = "03-15-95";
  const TConferenceDetails before = Mailer.Details;
  // Queues the keys that replace the five fields in Tab order. Each field's text is selected when
  // the focus arrives, so one Del empties it.
  auto typeAll = [&] {
    const char* values[] = {"77", "VEG", "Vegetables", "Bob Grower", "Veg Board"};
    for (const char* v : values) {
      Driver.PushKey(kbDel);
      Driver.PushText(v);
      // Compares pointers, which is enough to recognise the last entry of this array. No Tab
      // follows it: the next stop is the Cancel button, and Enter there would not be OK.
      if (v != values[4]) Driver.PushKey(kbTab);
    }
  };
  typeAll();
  Driver.PushKey(kbEsc);
  EXPECT_EQ(RunDetails(), cmCancel);
  // Compares the whole record byte by byte, so a change to the entry date would show up too.
  EXPECT_EQ(std::memcmp(&Mailer.Details, &before, sizeof before), 0) << "Cancel changes nothing";

  // The first run used up its keys, so the script is queued again for a new dialog, which opens
  // with the unchanged details.
  typeAll();
  Driver.PushKey(kbEnter);  // still on an input line: Enter presses OK
  EXPECT_EQ(RunDetails(), cmOK);
  EXPECT_EQ(Mailer.Details.ConfNo.Str(), "77");
  EXPECT_EQ(Mailer.Details.ShortName.Str(), "VEG");
  EXPECT_EQ(Mailer.Details.ConfName.Str(), "Vegetables");
  EXPECT_EQ(Mailer.Details.Moderator.Str(), "Bob Grower");
  EXPECT_EQ(Mailer.Details.ModeratorBBS.Str(), "Veg Board");
  // OK writes back only what the dialog has controls for, so the date survives.
  EXPECT_EQ(Mailer.Details.EntryDate.Str(), "03-15-95");
}

}  // namespace
