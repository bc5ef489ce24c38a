/*
 * Checks the conference number typed against the board's own list, once for a line by the field
 * and once for a question at OK. Both texts start from Typed and come back empty when there is
 * nothing to say; TConferenceField and TSendDialog decide when to show them. A number the board
 * lacks is not refused outright: the user may answer Yes and keep it.
 */
#include "mailer/board_conferences.h"

#include "mailer/queued_upload.h"
#include "tui/controls/message_box.h"
#include "tui/controls/static_text.h"

TConferencePickerMaker ConferencePickerMaker = nullptr;

namespace {
// The number typed, when it is one (blanks around it allowed).
std::optional<unsigned> Typed(std::string_view S) {
  S = TrimBlanks(S);
  // At most five digits keep stoul within range, so it cannot throw: " 90 " gives 90, while "9a"
  // and "123456" give nothing.
  if (S.empty() || S.size() > 5 || S.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  return static_cast<unsigned>(std::stoul(std::string(S)));
}

std::string BoardName(const TBoardControl& Board) {
  return PrintableText(Board.BbsName.empty() ? Board.Source : Board.BbsName);
}
}  // namespace

std::string ConferenceNameLine(const TBoardControl& Board, std::string_view Text) {
  const auto n = Typed(Text);
  if (!Board.Known() || !n) return {};
  if (const TBoardConference* c = Board.Find(*n)) return "= " + PrintableText(c->Name);
  return "not a conference of " + BoardName(Board);
}

std::string UnknownConferenceQuestion(const TBoardControl& Board, std::string_view Text) {
  const auto n = Typed(Text);
  if (!Board.Known() || !n || Board.Find(*n)) return {};
  return "Conference " + std::to_string(*n) + " is not one of the conferences of " + BoardName(Board) + " that " +
         PrintableText(Board.Source) + " lists.\x0D\x0DQueue the message for conference " + std::to_string(*n) +
         " all the same?";
}

TConferenceField::TConferenceField(const TRect& Bounds, int MaxLen, TValidator* Validator, const TBoardControl* Board,
                                   TStaticText* Name)
    : TInputLine(Bounds, MaxLen, Validator), Board(Board), Name(Name) {}

void TConferenceField::ShowName() {
  // HandleEvent comes here after each event, so an unchanged text is skipped to spare the redraw.
  if (!Name || !Board || Shown == Data) return;
  Shown = Data;
  Name->Text = ConferenceNameLine(*Board, Data);
  Name->DrawView();
}

void TConferenceField::HandleEvent(TEvent& Event) {
  TInputLine::HandleEvent(Event);
  ShowName();
}

void TConferenceField::SetData(const void* Rec) {
  TInputLine::SetData(Rec);
  ShowName();
}

TSendDialog::TSendDialog(const TRect& Bounds, std::string_view Title, TBoardControl Board)
    : TDialog(Bounds, Title), Board(std::move(Board)) {}

bool TSendDialog::Valid(uint16_t Command) {
  if (!TDialog::Valid(Command)) return false;
  // Cancel and other commands pass without the question, as does a dialog whose Conference was
  // never set.
  if (Command != cmOK || !Conference) return true;
  const std::string question = UnknownConferenceQuestion(Board, Conference->Data);
  if (question.empty()) return true;
  if (MessageBox(question, mfConfirmation | mfYesButton | mfNoButton) == cmYes) return true;
  Conference->Focus();
  return false;
}
