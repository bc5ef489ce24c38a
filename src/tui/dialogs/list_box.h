// TListBox: a list viewer over a list of strings. Its data record is TListBoxRec.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tui/dialogs/list_viewer.h"

struct TListBoxRec {
  std::vector<std::string>* Items;  // null: keep the current list
  uint16_t Selection;
};

class TListBox : public TListViewer {
 public:
  TListBox(const TRect& bounds, int numCols, TScrollBar* vScrollBar);

  std::vector<std::string> Items;

  // Replaces the items and focuses the first.
  void NewList(std::vector<std::string> items);
  std::string GetText(int item, int maxLen) override;

  size_t DataSize() override { return sizeof(TListBoxRec); }
  void GetData(void* rec) override;
  void SetData(const void* rec) override;
};
