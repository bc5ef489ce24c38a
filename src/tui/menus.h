// Menu data: items, submenus and the standard item lists; and the menu views.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tui/views.h"

struct TMenu;

struct TMenuItem {
  std::string Name;  // empty: a separator line
  uint16_t Command = 0;
  bool Disabled = false;
  uint16_t KeyCode = kbNoKey;
  uint16_t HelpCtx = hcNoContext;
  std::string Param;  // key text shown at the right
  std::shared_ptr<TMenu> SubMenu;

  bool IsSeparator() const { return Name.empty(); }
};

struct TMenu {
  std::vector<TMenuItem> Items;
};

TMenuItem NewItem(std::string_view name, std::string_view param, uint16_t keyCode,
                  uint16_t command, uint16_t helpCtx = hcNoContext);
TMenuItem NewLine();
TMenuItem NewSubMenu(std::string_view name, uint16_t helpCtx, std::vector<TMenuItem> items);
// Appends the items of b to a.
std::vector<TMenuItem> operator+(std::vector<TMenuItem> a, const std::vector<TMenuItem>& b);

std::vector<TMenuItem> StdFileMenuItems();
std::vector<TMenuItem> StdEditMenuItems();
std::vector<TMenuItem> StdWindowMenuItems();

// Help contexts of the standard items.
constexpr uint16_t hcNew = 0xFF01, hcOpen = 0xFF02, hcSave = 0xFF03, hcSaveAs = 0xFF04,
                   hcSaveAll = 0xFF05, hcChangeDir = 0xFF06, hcDosShell = 0xFF07,
                   hcExit = 0xFF08, hcUndo = 0xFF10, hcCut = 0xFF11, hcCopy = 0xFF12,
                   hcPaste = 0xFF13, hcClear = 0xFF14, hcRedo = 0xFF15, hcTile = 0xFF20, hcCascade = 0xFF21,
                   hcCloseAll = 0xFF22, hcResize = 0xFF23, hcZoom = 0xFF24, hcNext = 0xFF25,
                   hcPrev = 0xFF26, hcClose = 0xFF27;

// Finds an enabled item (anywhere in the tree) bound to keyCode.
const TMenuItem* FindHotKey(const TMenu& menu, uint16_t keyCode);
// The index of the item whose "~X~" letter is c (case-insensitive), or -1.
int FindItemByLetter(const TMenu& menu, char c);
// Refreshes every item's Disabled flag from the command set.
void UpdateMenuCommands(TMenu& menu);

class TMenuBox;

// The menu bar on the top line. Running it is a modal loop over the bar and its boxes.
class TMenuBar : public TView {
 public:
  TMenuBar(const TRect& bounds, std::shared_ptr<TMenu> menu);
  std::shared_ptr<TMenu> Menu;
  int Selected = -1;  // highlighted bar item while the menu runs

  void Draw() override;
  void HandleEvent(TEvent& event) override;
  // Runs the menu from bar item `index`; with `open` its box opens at once.
  // Returns the chosen command or 0.
  uint16_t Run(int index, bool open);
  int ItemAt(int x) const;
  int ItemX(int index) const;

 private:
  enum class BoxResult { Command, Close, CloseAll, Left, Right, Switch };
  BoxResult RunBox(TMenuBox* box, uint16_t& command, int& switchTo);
};

class TMenuBox : public TView {
 public:
  TMenuBox(const TRect& bounds, std::shared_ptr<TMenu> menu);
  std::shared_ptr<TMenu> Menu;
  int Selected = 0;
  void Draw() override;
  static TRect BoxRect(const TMenu& menu, int x, int y, TPoint screen);
  int ItemAtRow(int y) const;  // item index for a local row, or -1
  void Move(int delta);
};
