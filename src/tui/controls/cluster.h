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
TSItem* NewSItem(std::string_view Text, TSItem* Next);

class TCluster : public TView {
 public:
  TCluster(const TRect& Bounds, std::vector<std::string> Items);
  // Takes the chain and frees it.
  TCluster(const TRect& Bounds, TSItem* Items);

  uint16_t Value = 0;
  int Sel = 0;
  std::vector<std::string> Strings;

  size_t DataSize() override;
  void GetData(void* Rec) override;
  void SetData(const void* Rec) override;
  void HandleEvent(TEvent& Event) override;
  void SetState(uint16_t State, bool Enable) override;

  virtual bool Mark(int Item);
  virtual uint8_t MultiMark(int Item);
  virtual void Press(int Item);
  virtual void MovedTo(int Item);
  virtual bool ButtonState(int Item);

  // Where an item is drawn (column x, row) and which item is at a local point (-1: none).
  int Column(int Item) const;
  int Row(int Item) const;
  int FindSel(TPoint P) const;

 protected:
  // icon: the 5-cell box such as " ( ) "; marker: the characters at icon column 2.
  void DrawMultiBox(std::string_view Icon, std::string_view Marker);
  void DrawBox(std::string_view Icon, char Marker);

 private:
  void MoveSel(int Tries, int S);
};
