#include "app/conference_picker.h"

#include <algorithm>

#include "mailer/queued_upload.h"
#include "tui/controls/scroll_bar.h"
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

class TConferencePicker : public TView {
 public:
  TConferencePicker(const TRect& Bounds, TConferenceField* Field, const TBoardControl* Board)
      : TView(Bounds), Field(Field), Board(Board) {
    Options |= ofPostProcess;
  }
  void Draw() override {
    TDrawBuffer b;
    b.MoveChar(0, 0xDE, GetColor(crHistorySides), 1);
    b.MoveChar(1, 0x19, GetColor(crHistoryArrow), 1);
    b.MoveChar(2, 0xDD, GetColor(crHistorySides), 1);
    WriteLine(0, 0, std::min(Size.X, 3), Size.Y, b);
  }
  void HandleEvent(TEvent& Event) override {
    TView::HandleEvent(Event);
    if (Event.What == evMouseDown ||
        (Event.What == evKeyDown && Event.KeyDown.KeyCode == kbDown && (Field->State & sfFocused))) {
      ClearEvent(Event);
      DropDown();
    }
  }

 private:
  void DropDown() {
    if (!Owner || Board->Conferences.empty() || !Field->Focus()) return;
    const TRect f = Field->GetBounds();
    TRect r(f.A.X - 1, f.A.Y - 1, f.A.X + 33, f.A.Y + 1 + std::min<int>(8, static_cast<int>(Board->Conferences.size())) + 1);
    TRect room = Owner->GetExtent();
    room.Grow(-1, -1);
    // Shifted left, rather than cut, when the dialog's edge is near.
    if (r.B.X > room.B.X) r.Move(room.B.X - r.B.X, 0);
    r.Intersect(room);
    if (r.Height() < 3 || r.Width() < 8) return;
    auto* w = new TConferenceListWindow(r, Board);
    // The number typed, when the board has it, is the one focused.
    const std::string typed(TrimBlanks(Field->Data));
    for (size_t i = 0; i < Board->Conferences.size(); ++i)
      if (std::to_string(Board->Conferences[i].Number) == typed) w->List->FocusItem(static_cast<int>(i));
    if (Owner->ExecView(w) == cmOK && w->List->Focused < w->List->Range) {
      Field->SetText(std::to_string(Board->Conferences[static_cast<size_t>(w->List->Focused)].Number));
      Field->SelectAll(true);
      Field->ShowName();
      Field->DrawView();
    }
    delete w;
  }

  TConferenceField* Field;
  const TBoardControl* Board;
};

TView* MakePicker(const TRect& Bounds, TConferenceField* Field, const TBoardControl* Board) {
  return new TConferencePicker(Bounds, Field, Board);
}
}  // namespace

void UseConferencePicker() { ConferencePickerMaker = MakePicker; }
