// TStatusLine: the bottom line with key hints; its keys issue commands.
#pragma once

#include <string>
#include <vector>

#include "tui/views.h"

struct TStatusItem {
  std::string Text;  // empty: not drawn, the key still works
  uint16_t KeyCode = kbNoKey;
  uint16_t Command = 0;
};

struct TStatusDef {
  uint16_t Min = 0;
  uint16_t Max = 0xFFFF;
  std::vector<TStatusItem> Items;
};

class TStatusLine : public TView {
 public:
  TStatusLine(const TRect& Bounds, std::vector<TStatusDef> Defs);
  std::vector<TStatusDef> Defs;

  void Draw() override;
  void HandleEvent(TEvent& Event) override;
  // Picks the definition for the help context of the view in focus.
  void Update();
  virtual std::string Hint(uint16_t HelpCtx);

  const std::vector<TStatusItem>* Items() const { return CurrentItems; }

  // A short notice shown in place of the items (which keep working) until ClearNotice;
  // the program clears it at the next key or mouse event.
  void SetNotice(std::string Text);
  void ClearNotice();
  const std::string& Notice() const { return NoticeText; }
  int ItemAt(int X) const;  // index into Items() or -1

 private:
  const std::vector<TStatusItem>* CurrentItems = nullptr;
  uint16_t CurrentCtx = 0xFFFF;
  int Pressed = -1;
  std::string NoticeText;
  void FindItems(uint16_t Ctx);
};
