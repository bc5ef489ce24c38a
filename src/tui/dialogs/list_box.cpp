/*
 * Keeps its own copy of the strings and exchanges list and selection through TListBoxRec, copied
 * bytewise to and from the caller's record.
 */
#include "tui/dialogs/list_box.h"

#include <cstring>

TListBox::TListBox(const TRect& bounds, int numCols, TScrollBar* vScrollBar)
    : TListViewer(bounds, numCols, nullptr, vScrollBar) {}

void TListBox::NewList(std::vector<std::string> items) {
  Items = std::move(items);
  Focused = 0;
  TopItem = 0;
  SetRange(static_cast<int>(Items.size()));
  if (Range > 0) FocusItem(0);
  DrawView();
}

std::string TListBox::GetText(int item, int maxLen) {
  if (item < 0 || item >= static_cast<int>(Items.size())) return {};
  return Items[static_cast<size_t>(item)].substr(0, static_cast<size_t>(std::max(0, maxLen)));
}

void TListBox::GetData(void* rec) {
  // Items is null on the way out, so passing the same record to SetData restores the selection and
  // keeps the strings.
  TListBoxRec r{nullptr, static_cast<uint16_t>(Focused)};
  std::memcpy(rec, &r, sizeof r);
}

void TListBox::SetData(const void* rec) {
  TListBoxRec r;
  std::memcpy(&r, rec, sizeof r);
  // The list comes first, because the selection is checked against the new Range. The caller keeps
  // its vector; NewList receives a copy.
  if (r.Items) NewList(*r.Items);
  // An out-of-range selection leaves the focus unchanged.
  if (r.Selection < Range) FocusItem(r.Selection);
}
