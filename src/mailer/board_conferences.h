// The board's conferences in "Where to send Message": the name of the number typed beside
// the field, a list to pick from (the view is the application's, which has the list
// windows), and a question at OK for a number the board does not have.
#pragma once

#include <string>

#include "qwk/archive/control_dat.h"
#include "tui/controls/input_line.h"
#include "tui/dialog.h"

class TStaticText;
class TView;

// Builds the view right of the conference field that drops down the board's conferences and
// puts the one picked into Field; Board outlives it (it belongs to the dialog). Set by the
// application; null: no list is offered.
class TConferenceField;
using TConferencePickerMaker = TView* (*)(const TRect& Bounds, TConferenceField* Field, const TBoardControl* Board);
extern TConferencePickerMaker ConferencePickerMaker;

// What the line under the field says of the number typed: the board's name for it, or that
// the board lacks it; empty when the board is not known or the field is blank.
std::string ConferenceNameLine(const TBoardControl& Board, std::string_view Typed);
// The question at OK, or empty when the number needs none (known, blank, or no board list).
std::string UnknownConferenceQuestion(const TBoardControl& Board, std::string_view Typed);

// The conference field: tells Name what the number now typed is, after every change.
class TConferenceField : public TInputLine {
 public:
  TConferenceField(const TRect& Bounds, int MaxLen, TValidator* Validator, const TBoardControl* Board,
                   TStaticText* Name);
  void HandleEvent(TEvent& Event) override;
  void SetData(const void* Rec) override;
  void ShowName();

 private:
  const TBoardControl* Board;
  TStaticText* Name;
  std::string Shown;  // the text the name was last made for
};

// The dialog itself: holds the board's list, and at OK asks about a number it lacks (No
// keeps the dialog open on the field).
class TSendDialog : public TDialog {
 public:
  TSendDialog(const TRect& Bounds, std::string_view Title, TBoardControl Board);
  bool Valid(uint16_t Command) override;

  TBoardControl Board;
  TConferenceField* Conference = nullptr;
};
