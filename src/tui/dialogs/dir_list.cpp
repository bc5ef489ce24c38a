/*
 * Shows a directory as a tree: the root, each directory on the way down, then the subdirectories
 * of the last one. Paths runs parallel to the displayed items and holds the real path of each row,
 * because the rows themselves carry indentation, branches and converted names. The list does not
 * act on a choice itself but tells its owner by messages, and the owner asks FocusedPath for the
 * path.
 */
#include "tui/dialogs/dir_list.h"

#include "base/text_encoding.h"
#include "tui/dialogs/dir_search.h"
#include "tui/group.h"

namespace {
const std::string kLast = "\xC0\xC4", kMiddle = "\xC3\xC4";  // CP437 tree branches
}

TDirListBox::TDirListBox(const TRect& bounds, TScrollBar* vScrollBar)
    : TListBox(bounds, 1, vScrollBar) {}

// For "/usr/lib/" the first rows are "/", "usr" and "lib" with the paths "/", "/usr" and
// "/usr/lib"; CurIndex becomes 2 and the subdirectories are indented by 4.
void TDirListBox::NewDirectory(const std::string& dir) {
  Dir = WithSlash(FExpand(dir));
  std::vector<std::string> items;
  Paths.clear();
  items.push_back("/");
  Paths.push_back("/");
  std::string path;
  int depth = 0;
  std::string_view rest(Dir);
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    // The leading slash yields an empty part, which must not become a row.
    if (part.empty()) continue;
    path += "/";
    path += part;
    ++depth;
    items.push_back(std::string(static_cast<size_t>(2 * (depth - 1)), ' ') + kLast + SystemNameToCp437(part));
    Paths.push_back(path);
  }
  CurIndex = static_cast<int>(items.size()) - 1;
  std::vector<std::string> subs;
  std::string error;
  ReadSubdirectories(Dir, subs, error);
  std::string indent(static_cast<size_t>(2 * depth), ' ');
  for (size_t i = 0; i < subs.size(); ++i) {
    items.push_back(indent + (i + 1 == subs.size() ? kLast : kMiddle) + SystemNameToCp437(subs[i]));
    // At the root path is still empty, so a subdirectory becomes "/bin" and not "//bin".
    Paths.push_back(path + "/" + subs[i]);
  }
  NewList(std::move(items));
  // Comes last because it broadcasts to the owner, which may read FocusedPath at once; Paths and
  // the list must be complete by then.
  FocusItem(CurIndex);
}

std::string TDirListBox::FocusedPath() const {
  return Focused >= 0 && Focused < static_cast<int>(Paths.size()) ? Paths[static_cast<size_t>(Focused)]
                                                                   : std::string();
}

bool TDirListBox::IsSelected(int item) { return item == CurIndex; }

void TDirListBox::FocusItem(int item) {
  // The inherited call goes first, so that the listener finds the new item when it asks for the
  // focused path.
  TListBox::FocusItem(item);
  if (Owner) Message(Owner, evBroadcast, cmDirSelection, this);
}

void TDirListBox::SelectItem(int) {
  if (Owner) Message(Owner, evCommand, cmChDirButton, this);
}

// Repeats the broadcast on gaining the focus, though the item is unchanged, so the owner can take
// up the focused path again.
void TDirListBox::SetState(uint16_t state, bool enable) {
  TListBox::SetState(state, enable);
  if ((state & sfFocused) && enable && Owner) Message(Owner, evBroadcast, cmDirSelection, this);
}

// Enter is taken before the inherited handling and cleared; left over, it would make a TDialog
// broadcast cmDefault.
void TDirListBox::HandleEvent(TEvent& event) {
  if (event.What == evKeyDown && event.KeyDown.KeyCode == kbEnter && Range > 0) {
    ClearEvent(event);
    SelectItem(Focused);
    return;
  }
  TListBox::HandleEvent(event);
}
