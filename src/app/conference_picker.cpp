/*
 * Gives the conference field a drop-down list of the board's conferences, built on the history
 * button's classes. UseConferencePicker sets MakePicker as the maker; the picker it makes opens a
 * window with the list, runs it modally and writes the chosen number into the field. Field and
 * Board are borrowed and read whenever the list opens, so both must outlive the picker.
 */
#include "app/conference_picker.h"

#include <algorithm>

#include "mailer/queued_upload.h"
#include "tui/controls/scroll_bar.h"
#include "tui/dialogs/history.h"
#include "tui/dialogs/history_window.h"
#include "tui/group.h"
#include "tui/window.h"

namespace {
class TConferenceList : public TDropDownViewer {
 public:
  TConferenceList(const TRect& Bounds, TScrollBar* Bar, const TBoardControl* Board)
      : TDropDownViewer(Bounds, 1, nullptr, Bar), Board(Board) {
    SetRange(static_cast<int>(Board->Conferences.size()));
  }
  std::string GetText(int Item, int MaxLen) override {
    if (Item < 0 || Item >= Range) return {};
    const TBoardConference& c = Board->Conferences[static_cast<size_t>(Item)];
    std::string s = std::to_string(c.Number);
    // Right-aligns the number to five columns, so 42 gets three blanks in front; a longer number
    // is not cut.
    s = std::string(s.size() < 5 ? 5 - s.size() : 0, ' ') + s + "  " + PrintableText(c.Name);
    return s.substr(0, static_cast<size_t>(std::max(0, MaxLen)));
  }

 private:
  const TBoardControl* Board;
};

class TConferenceListWindow : public TDropDownWindow {
 public:
  TConferenceListWindow(const TRect& Bounds, const TBoardControl* Board) : TDropDownWindow(Bounds) {
    List = new TConferenceList(ListBounds(), Bar, Board);
    Insert(List);
  }
  TConferenceList* List;
};

// The history button's look and keys, with the board's conferences for its list.
class TConferencePicker : public THistory {
 public:
  TConferencePicker(const TRect& Bounds, TConferenceField* Field, const TBoardControl* Board)
      : THistory(Bounds, Field, 0), Field(Field), Board(Board) {}
  void RecordHistory(std::string_view) override {}  // the field keeps no history

 private:
  bool DropDown() override {
    if (!Owner || Board->Conferences.empty() || !Field->Focus()) return false;
    const TRect f = Field->GetBounds();
    // At most eight conferences add to the height; a longer list scrolls.
    TRect r(f.A.X - 1, f.A.Y - 1, f.A.X + 33, f.A.Y + 1 + std::min<int>(8, static_cast<int>(Board->Conferences.size())) + 1);
    TRect room = Owner->GetExtent();
    // Leaves the dialog's frame uncovered. With room.B.X at 79, a list that would end at 93 moves
    // 14 columns left.
    room.Grow(-1, -1);
    // Shifted left, rather than cut, when the dialog's edge is near.
    if (r.B.X > room.B.X) r.Move(room.B.X - r.B.X, 0);
    r.Intersect(room);
    if (r.Height() < 3 || r.Width() < 8) return false;
    auto* w = new TConferenceListWindow(r, Board);
    // The number typed, when the board has it, is the one focused.
    const std::string typed(TrimBlanks(Field->Data));
    for (size_t i = 0; i < Board->Conferences.size(); ++i)
      if (std::to_string(Board->Conferences[i].Number) == typed) w->List->FocusItem(static_cast<int>(i));
    const bool picked = Owner->ExecView(w) == cmOK && w->List->Focused < w->List->Range;
    // The list belongs to the window, so its focused item has to be read before the window is
    // deleted.
    if (picked) {
      Field->SetText(std::to_string(Board->Conferences[static_cast<size_t>(w->List->Focused)].Number));
      Field->SelectAll(true);
      Field->ShowName();
      Field->DrawView();
    }
    delete w;
    return picked;
  }

  TConferenceField* Field;
  const TBoardControl* Board;
};

TView* MakePicker(const TRect& Bounds, TConferenceField* Field, const TBoardControl* Board) {
  return new TConferencePicker(Bounds, Field, Board);
}
}  // namespace

void UseConferencePicker() { ConferencePickerMaker = MakePicker; }
