// TCluster: a group of items in columns (items fill a column top to bottom, then the
// next column to the right; a one-row cluster puts them side by side). Its value is a
// 16-bit word; TRadioButtons and TCheckBoxes give it meaning.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tui/views.h"

// A list of item texts in the classic linked form: NewSItem("a", NewSItem("b", nullptr)).
struct TSItem {
  std::string Value;
  TSItem* Next = nullptr;
};
TSItem* NewSItem(std::string_view text, TSItem* next);

class TCluster : public TView {
 public:
  TCluster(const TRect& bounds, std::vector<std::string> items);
  // Takes the chain and frees it.
  TCluster(const TRect& bounds, TSItem* items);

  uint16_t Value = 0;
  int Sel = 0;
  std::vector<std::string> Strings;

  size_t DataSize() override;
  void GetData(void* rec) override;
  void SetData(const void* rec) override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t state, bool enable) override;

  virtual bool Mark(int item);
  virtual uint8_t MultiMark(int item);
  virtual void Press(int item);
  virtual void MovedTo(int item);
  virtual bool ButtonState(int item);

  // Where an item is drawn (column x, row) and which item is at a local point (-1: none).
  int Column(int item) const;
  int Row(int item) const;
  int FindSel(TPoint p) const;

 protected:
  // icon: the 5-cell box such as " ( ) "; marker: the characters at icon column 2.
  void DrawMultiBox(std::string_view icon, std::string_view marker);
  void DrawBox(std::string_view icon, char marker);

 private:
  void MoveSel(int tries, int s);
};
