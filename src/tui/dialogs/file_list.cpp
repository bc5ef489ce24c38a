/*
 * Shows the result of a directory read and tells the owner about each focus change by broadcasts
 * whose InfoPtr points into List. Size and time are looked up when an entry gets the focus, not
 * for the whole directory. Typed characters collect in SearchPrefix, and Searching keeps that
 * prefix alive through the FocusItem call the search itself makes.
 */
#include "tui/dialogs/file_list.h"

#include "base/text_encoding.h"
#include "tui/group.h"

namespace {
// Folds ASCII letters alone; code page 437 letters above 0x7F must match exactly.
char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

TFileList::TFileList(const TRect& bounds, TScrollBar* hScrollBar)
    : TListViewer(bounds, 2, hScrollBar, nullptr) {}

bool TFileList::ReadDirectory(const std::string& dir, std::string_view wildCard) {
  std::vector<TSearchRec> list;
  Directory = dir;
  // The :: is needed because this member hides the free function of the same name. The list is
  // passed on even after a failure, so old entries do not stay on view.
  bool ok = ::ReadDirectory(dir, wildCard, list, Error);
  NewList(std::move(list));
  return ok;
}

void TFileList::NewList(std::vector<TSearchRec> list) {
  List = std::move(list);
  SearchPrefix.clear();
  Focused = 0;
  TopItem = 0;
  SetRange(static_cast<int>(List.size()));
  // FocusItem announces the first entry; an empty list must send null itself, or the info pane
  // would keep showing the previous record.
  if (Range > 0) FocusItem(0);
  else Message(Owner, evBroadcast, cmFileFocused, nullptr);
  DrawView();
}

const TSearchRec* TFileList::FocusedRec() {
  if (Focused < 0 || Focused >= static_cast<int>(List.size())) return nullptr;
  TSearchRec& r = List[static_cast<size_t>(Focused)];
  // The returned pointer refers to an element of List and is valid until NewList replaces it.
  StatEntry(Directory, r);  // only the entry shown in the info pane is looked up
  return &r;
}

std::string TFileList::GetText(int item, int maxLen) {
  if (item < 0 || item >= static_cast<int>(List.size())) return {};
  const TSearchRec& r = List[static_cast<size_t>(item)];
  std::string s = SystemNameToCp437(r.Name);
  if (r.IsDir) s += "/";
  // A negative maxLen means no limit.
  if (maxLen >= 0 && static_cast<int>(s.size()) > maxLen) s.resize(static_cast<size_t>(maxLen));
  return s;
}

void TFileList::FocusItem(int item) {
  TListViewer::FocusItem(item);
  // A focus change by arrow keys, mouse or scroll bar starts a new search.
  if (!Searching) SearchPrefix.clear();
  if (Owner) Message(Owner, evBroadcast, cmFileFocused, const_cast<TSearchRec*>(FocusedRec()));
}

void TFileList::SelectItem(int) {
  if (Owner) Message(Owner, evBroadcast, cmFileDoubleClicked, const_cast<TSearchRec*>(FocusedRec()));
}

void TFileList::SetState(uint16_t state, bool enable) {
  TListViewer::SetState(state, enable);
  // Coming back to the list makes its focused entry the dialog's name again.
  if ((state & sfFocused) && enable && Owner)
    Message(Owner, evBroadcast, cmFileFocused, const_cast<TSearchRec*>(FocusedRec()));
}

int TFileList::FindPrefix(std::string_view prefix) const {
  for (size_t i = 0; i < List.size(); ++i) {
    std::string n = SystemNameToCp437(List[i].Name);
    // Shorter names cannot match, and skipping them keeps n[k] in range. The first match from the
    // top wins.
    if (n.size() < prefix.size()) continue;
    bool same = true;
    for (size_t k = 0; k < prefix.size() && same; ++k) same = Fold(n[k]) == Fold(prefix[k]);
    if (same) return static_cast<int>(i);
  }
  return -1;
}

void TFileList::HandleEvent(TEvent& event) {
  if (event.What == evKeyDown && !(event.KeyDown.ControlKeyState & (kbAltShift | kbCtrlShift))) {
    uint8_t c = event.KeyDown.CharCode();
    // A space with no prefix is left to the base class, which selects the item; within a search it
    // is part of the name.
    bool typed = c >= 0x20 && c != 0x7F && (c != ' ' || !SearchPrefix.empty());
    if (typed || (event.KeyDown.KeyCode == kbBack && !SearchPrefix.empty())) {
      std::string prefix = SearchPrefix;
      if (typed) prefix += static_cast<char>(c);
      else prefix.pop_back();
      // Backspacing to an empty prefix leaves the focus where it is. A character that matches
      // nothing is swallowed and the prefix stays: after "RE", an "X" without a match leaves "RE".
      int at = prefix.empty() ? Focused : FindPrefix(prefix);
      if (at >= 0) {
        SearchPrefix = prefix;
        Searching = true;
        if (at != Focused) FocusItem(at);
        Searching = false;
      }
      ClearEvent(event);
      return;
    }
  }
  if (event.What == evKeyDown) SearchPrefix.clear();  // any other key ends the search
  TListViewer::HandleEvent(event);
}
