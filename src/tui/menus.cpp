/*
 * Builds menu trees and runs them as a bar with drop-down boxes. The bar and its boxes share the
 * tree through shared pointers. HandleEvent starts Run, a modal loop that opens a box for the
 * selected item and lets RunBox read events until it returns a BoxResult. A chosen command travels
 * back through Run and is posted as an event once the box is gone. Disabled flags are copies of
 * the command set's state, which UpdateMenuCommands refreshes.
 */
#include "tui/menus.h"

#include <algorithm>
#include <cctype>

#include "tui/group.h"

TMenuItem NewItem(std::string_view name, std::string_view param, uint16_t keyCode,
                  uint16_t command, uint16_t helpCtx) {
  TMenuItem item;
  item.Name = name;
  item.Param = param;
  item.KeyCode = keyCode;
  item.Command = command;
  item.HelpCtx = helpCtx;
  item.Disabled = !TView::CommandEnabled(command);
  return item;
}

TMenuItem NewLine() { return TMenuItem{}; }

TMenuItem NewSubMenu(std::string_view name, uint16_t helpCtx, std::vector<TMenuItem> items) {
  TMenuItem item;
  item.Name = name;
  item.HelpCtx = helpCtx;
  // The hot letter gives the Alt key, Alt+F for "~F~ile". The bar itself opens menus by letter,
  // and FindHotKey descends into a submenu without looking at this code.
  item.KeyCode = GetAltCode(HotKey(name));
  item.SubMenu = std::make_shared<TMenu>();
  item.SubMenu->Items = std::move(items);
  return item;
}

// a is taken by value and extended. Items of b are copied, but a copied item still points to the
// same submenu, so a change there shows in both.
std::vector<TMenuItem> operator+(std::vector<TMenuItem> a, const std::vector<TMenuItem>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<TMenuItem> StdFileMenuItems() {
  return {NewItem("~N~ew", "", kbNoKey, cmNew, hcNew),
          NewItem("~O~pen...", "F3", kbF3, cmOpen, hcOpen),
          NewItem("~S~ave", "F2", kbF2, cmSave, hcSave),
          NewItem("S~a~ve as...", "", kbNoKey, cmSaveAs, hcSaveAs),
          NewItem("Save a~l~l", "", kbNoKey, cmSaveAll, hcSaveAll),
          NewLine(),
          NewItem("~C~hange dir...", "", kbNoKey, cmChangeDir, hcChangeDir),
          NewItem("~D~OS shell", "", kbNoKey, cmDosShell, hcDosShell),
          NewItem("E~x~it", "Alt+X", kbAltX, cmQuit, hcExit)};
}

std::vector<TMenuItem> StdEditMenuItems() {
  // Redo shows Ctrl+W but carries kbNoKey, so FindHotKey does not turn that key into the command.
  return {NewItem("~U~ndo", "", kbAltBack, cmUndo, hcUndo),
          NewItem("~R~edo", "Ctrl+W", kbNoKey, cmRedo, hcRedo),
          NewLine(),
          NewItem("Cu~t~", "Shift+Del", kbShiftDel, cmCut, hcCut),
          NewItem("~C~opy", "Ctrl+Ins", kbCtrlIns, cmCopy, hcCopy),
          NewItem("~P~aste", "Shift+Ins", kbShiftIns, cmPaste, hcPaste),
          NewItem("C~l~ear", "Ctrl+Del", kbCtrlDel, cmClear, hcClear)};
}

std::vector<TMenuItem> StdWindowMenuItems() {
  return {NewItem("~T~ile", "", kbNoKey, cmTile, hcTile),
          NewItem("C~a~scade", "", kbNoKey, cmCascade, hcCascade),
          NewItem("Cl~o~se all", "", kbNoKey, cmCloseAll, hcCloseAll),
          NewLine(),
          NewItem("~S~ize/Move", "Ctrl+F5", kbCtrlF5, cmResize, hcResize),
          NewItem("~Z~oom", "F5", kbF5, cmZoom, hcZoom),
          NewItem("~N~ext", "F6", kbF6, cmNext, hcNext),
          NewItem("~P~revious", "Shift+F6", kbShiftF6, cmPrev, hcPrev),
          NewItem("~C~lose", "Alt+F3", kbAltF3, cmClose, hcClose)};
}

const TMenuItem* FindHotKey(const TMenu& menu, uint16_t keyCode) {
  // Items without a key carry kbNoKey, so without this test such a code would match the first
  // enabled one of them.
  if (keyCode == kbNoKey) return nullptr;
  for (const TMenuItem& item : menu.Items) {
    if (item.SubMenu) {
      // Depth first, in menu order. Disabled items are passed over, so a later enabled item with
      // the same key can still answer.
      if (const TMenuItem* found = FindHotKey(*item.SubMenu, keyCode)) return found;
    } else if (!item.IsSeparator() && item.KeyCode == keyCode && !item.Disabled) {
      return &item;
    }
  }
  return nullptr;
}

int FindItemByLetter(const TMenu& menu, char c) {
  // toupper is defined only for unsigned char values and EOF, so a negative char must be converted
  // first.
  char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Zero means the key had no character; it must not be compared with the letter of a name that
  // has none.
  if (!up) return -1;
  for (size_t i = 0; i < menu.Items.size(); ++i)
    if (!menu.Items[i].IsSeparator() && HotKey(menu.Items[i].Name) == up) return static_cast<int>(i);
  return -1;
}

void UpdateMenuCommands(TMenu& menu) {
  for (TMenuItem& item : menu.Items) {
    // An item with a submenu keeps its own Disabled flag; only the items below it are refreshed.
    if (item.SubMenu) UpdateMenuCommands(*item.SubMenu);
    else if (!item.IsSeparator()) item.Disabled = !TView::CommandEnabled(item.Command);
  }
}

// ---- TMenuBox

TMenuBox::TMenuBox(const TRect& bounds, std::shared_ptr<TMenu> menu)
    : TView(bounds), Menu(std::move(menu)) {
  State |= sfShadow;
  Selected = -1;
  // Starting from -1, one step forward lands on the first item that is not a separator.
  Move(1);
}

TRect TMenuBox::BoxRect(const TMenu& menu, int x, int y, TPoint screen) {
  int w = 10;
  for (const TMenuItem& item : menu.Items) {
    // Six columns cover borders and padding, and a key name adds its length plus two: "Open..."
    // with "F3" needs 7 + 6 + 2 + 2 = 17.
    int l = CStrLen(item.Name) + 6;
    if (!item.Param.empty()) l += CStrLen(item.Param) + 2;
    w = std::max(w, l);
  }
  int h = static_cast<int>(menu.Items.size()) + 2;
  // A box that would pass the right edge is moved left, though not beyond column 0: 17 columns at
  // x = 70 on a screen of 80 start at 63.
  if (x + w > screen.X) x = std::max(0, screen.X - w);
  return TRect(x, y, x + w, y + h);
}

int TMenuBox::ItemAtRow(int y) const {
  // Row 0 is the top border, so item 0 is in row 1. Borders and separators give -1.
  int i = y - 1;
  if (i < 0 || i >= static_cast<int>(Menu->Items.size())) return -1;
  return Menu->Items[static_cast<size_t>(i)].IsSeparator() ? -1 : i;
}

void TMenuBox::Move(int delta) {
  int n = static_cast<int>(Menu->Items.size());
  if (n == 0) return;
  int i = Selected;
  // At most n tries, so a menu of nothing but separators ends the loop with the selection
  // unchanged.
  for (int k = 0; k < n; ++k) {
    // % keeps the sign of its left side, hence the second + n: with 9 items, one step back from 0
    // gives (-1 + 9) % 9 = 8.
    i = ((i + delta) % n + n) % n;
    if (!Menu->Items[static_cast<size_t>(i)].IsSeparator()) { Selected = i; break; }
  }
  DrawView();
}

void TMenuBox::Draw() {
  TAttr normal = GetColor(crMenuNormal);
  TDrawBuffer b;
  b.MoveChar(0, 0xC4, normal, Size.X);
  b.PutChar(0, 0xDA);
  b.PutChar(Size.X - 1, 0xBF);
  WriteLine(0, 0, Size.X, 1, b);
  int y = 1;
  for (size_t i = 0; i < Menu->Items.size(); ++i, ++y) {
    const TMenuItem& item = Menu->Items[i];
    if (item.IsSeparator()) {
      b.MoveChar(0, 0xC4, normal, Size.X);
      b.PutChar(0, 0xC3);
      b.PutChar(Size.X - 1, 0xB4);
    } else {
      bool sel = static_cast<int>(i) == Selected;
      TAttr a = GetColor(sel ? (item.Disabled ? crMenuSelDisabled : crMenuSelected)
                             : (item.Disabled ? crMenuDisabled : crMenuNormal));
      TAttr hot = item.Disabled ? a : GetColor(sel ? crMenuSelShortcut : crMenuShortcut);
      // The buffer is reused from row to row, so the full width is overwritten first. The borders
      // then go on in the normal colour, which keeps the selection bar inside them.
      b.MoveChar(0, ' ', a, Size.X);
      b.MoveChar(0, 0xB3, normal, 1);
      b.MoveChar(Size.X - 1, 0xB3, normal, 1);
      b.MoveCStr(2, item.Name, a, hot);
      if (!item.Param.empty())
        b.MoveStr(Size.X - 2 - CStrLen(item.Param), item.Param, a);
      if (item.SubMenu) b.MoveChar(Size.X - 3, 0x10, a, 1);
    }
    WriteLine(0, y, Size.X, 1, b);
  }
  b.MoveChar(0, 0xC4, normal, Size.X);
  b.PutChar(0, 0xC0);
  b.PutChar(Size.X - 1, 0xD9);
  WriteLine(0, Size.Y - 1, Size.X, 1, b);
}

// ---- TMenuBar

TMenuBar::TMenuBar(const TRect& bounds, std::shared_ptr<TMenu> menu)
    : TView(bounds), Menu(std::move(menu)) {
  GrowMode = gfGrowHiX;
  // Lets the bar see keys before the focused view does, so its shortcuts work from anywhere in the
  // window group.
  Options |= ofPreProcess;
  // Needed for cmCommandSetChanged, which arrives as a broadcast.
  EventMask |= evBroadcast;
}

// Items start at column 1 and take their name plus two columns: after "File" the next begins at 1
// + 4 + 2 = 7. ItemAt and Draw count the same way and must stay in step, or clicks would hit the
// wrong item.
int TMenuBar::ItemX(int index) const {
  int x = 1;
  for (int i = 0; i < index && i < static_cast<int>(Menu->Items.size()); ++i)
    x += CStrLen(Menu->Items[static_cast<size_t>(i)].Name) + 2;
  return x;
}

int TMenuBar::ItemAt(int x) const {
  int pos = 1;
  for (size_t i = 0; i < Menu->Items.size(); ++i) {
    int w = CStrLen(Menu->Items[i].Name) + 2;
    if (x >= pos && x < pos + w) return static_cast<int>(i);
    pos += w;
  }
  return -1;
}

void TMenuBar::Draw() {
  TDrawBuffer b;
  b.MoveChar(0, ' ', GetColor(crMenuNormal), Size.X);
  int x = 1;
  for (size_t i = 0; i < Menu->Items.size(); ++i) {
    const TMenuItem& item = Menu->Items[i];
    int l = CStrLen(item.Name);
    // An item that does not fit whole ends the row, and those after it are not drawn.
    if (x + l + 2 > Size.X) break;
    bool sel = static_cast<int>(i) == Selected;
    TAttr a = GetColor(sel ? (item.Disabled ? crMenuSelDisabled : crMenuSelected)
                           : (item.Disabled ? crMenuDisabled : crMenuNormal));
    TAttr hot = GetColor(sel ? crMenuSelShortcut : crMenuShortcut);
    b.MoveChar(x, ' ', a, l + 2);
    b.MoveCStr(x + 1, item.Name, a, hot);
    x += l + 2;
  }
  WriteLine(0, 0, Size.X, 1, b);
}

// Returns the chosen command, or 0 when the menu was left without one. With open set, the selected
// item's box drops at once.
uint16_t TMenuBar::Run(int index, bool open) {
  int n = static_cast<int>(Menu->Items.size());
  if (n == 0) return 0;
  Selected = std::clamp(index, 0, n - 1);
  DrawView();
  uint16_t result = 0;
  bool done = false;
  while (!done) {
    TMenuItem& item = Menu->Items[static_cast<size_t>(Selected)];
    if (open && item.SubMenu && Owner) {
      TPoint screen = Owner->Size;
      // Placed one column left of the item: names start at column 2 in the box and one column into
      // the item on the bar, so they line up unless the box had to move left.
      auto* box = new TMenuBox(
          TMenuBox::BoxRect(*item.SubMenu, ItemX(Selected) - 1, Origin.Y + 1, screen),
          item.SubMenu);
      // Refreshed before the box is inserted, so it appears with the current disabled states.
      UpdateMenuCommands(*item.SubMenu);
      Owner->Insert(box);
      uint16_t cmd = 0;
      int switchTo = -1;
      BoxResult r = RunBox(box, cmd, switchTo);
      // Remove hands ownership back, which makes the delete below this function's duty.
      Owner->Remove(box);
      delete box;
      switch (r) {
        case BoxResult::Command: result = cmd; done = true; break;
        // Close shuts the box but stays on the bar. Left, Right and Switch leave open set, so the
        // next round drops the new item's box.
        case BoxResult::Close: open = false; break;
        case BoxResult::CloseAll: done = true; break;
        case BoxResult::Left: Selected = (Selected + n - 1) % n; break;
        case BoxResult::Right: Selected = (Selected + 1) % n; break;
        case BoxResult::Switch: Selected = switchTo; break;
      }
      DrawView();
      continue;
    }
    TEvent e;
    GetEvent(e);
    if (e.What == evKeyDown) {
      uint16_t k = e.KeyDown.KeyCode;
      if (k == kbLeft) { Selected = (Selected + n - 1) % n; DrawView(); }
      else if (k == kbRight) { Selected = (Selected + 1) % n; DrawView(); }
      else if (k == kbDown || k == kbEnter) {
        if (item.SubMenu) open = true;
        else if (!item.Disabled) { result = item.Command; done = true; }
      } else if (k == kbEsc || k == kbF10) {
        done = true;
      } else {
        char c = GetAltChar(k);
        if (!c && e.KeyDown.CharCode() >= ' ') c = static_cast<char>(e.KeyDown.CharCode());
        // For a key without a character c is 0 and nothing is found. On an item without a submenu
        // open has no effect: the item is only selected and waits for Enter.
        int i = FindItemByLetter(*Menu, c);
        if (i >= 0) { Selected = i; open = true; }
      }
    } else if (e.What == evMouseDown) {
      TPoint m = MakeLocal(e.Mouse.Where);
      int i = (m.Y == 0) ? ItemAt(m.X) : -1;
      if (i >= 0) { Selected = i; open = true; }
      else done = true;
    } else if (e.What == evCommand && e.Message.Command == cmMenu) {
      done = true;
    }
  }
  Selected = -1;
  DrawView();
  return result;
}

TMenuBar::BoxResult TMenuBar::RunBox(TMenuBox* box, uint16_t& command, int& switchTo) {
  // Sets command only for an item that can be run. For the border, a separator, a disabled item or
  // a submenu it answers false and the box stays open.
  auto choose = [&](int i) {
    if (i < 0) return false;
    const TMenuItem& it = box->Menu->Items[static_cast<size_t>(i)];
    if (it.IsSeparator() || it.Disabled || it.SubMenu) return false;
    command = it.Command;
    return true;
  };
  for (;;) {
    TEvent e;
    GetEvent(e);
    if (e.What == evKeyDown) {
      uint16_t k = e.KeyDown.KeyCode;
      switch (k) {
        case kbUp: box->Move(-1); continue;
        case kbDown: box->Move(1); continue;
        // Home steps forward from before the first item; End steps back from item 0 and wraps to
        // the last. Both pass over separators that way.
        case kbHome: box->Selected = -1; box->Move(1); continue;
        case kbEnd: box->Selected = 0; box->Move(-1); continue;
        case kbEnter: if (choose(box->Selected)) return BoxResult::Command; continue;
        case kbEsc: return BoxResult::Close;
        case kbF10: return BoxResult::CloseAll;
        case kbLeft: return BoxResult::Left;
        case kbRight: return BoxResult::Right;
        default: break;
      }
      if (char a = GetAltChar(k)) {
        // An Alt letter is looked up on the bar and changes menus, while a plain letter below is
        // looked up in the open box.
        int i = FindItemByLetter(*Menu, a);
        if (i >= 0) { switchTo = i; return BoxResult::Switch; }
        continue;
      }
      if (e.KeyDown.CharCode() >= ' ') {
        int i = FindItemByLetter(*box->Menu, static_cast<char>(e.KeyDown.CharCode()));
        if (i >= 0) {
          box->Selected = i;
          box->DrawView();
          if (choose(i)) return BoxResult::Command;
        }
        continue;
      }
      // Searches the whole tree from the bar, so a shortcut works even if its item is in another
      // menu.
      if (const TMenuItem* hot = FindHotKey(*Menu, k)) {
        command = hot->Command;
        return BoxResult::Command;
      }
    } else if (e.What & (evMouseDown | evMouseMove | evMouseUp)) {
      // Without a button held, movement is ignored; the selection follows the mouse only in a
      // drag.
      if (e.What == evMouseMove && !e.Mouse.Buttons) continue;
      if (box->MouseInView(e.Mouse.Where)) {
        int i = box->ItemAtRow(box->MakeLocal(e.Mouse.Where).Y);
        if (i >= 0 && i != box->Selected) { box->Selected = i; box->DrawView(); }
        // Chosen on release, so pressing, dragging to an item and letting go runs it.
        if (e.What == evMouseUp && choose(i)) return BoxResult::Command;
      } else if (MouseInView(e.Mouse.Where)) {
        int i = ItemAt(MakeLocal(e.Mouse.Where).X);
        // A release on the bar does nothing, so the click that opened the box does not change it.
        if (i >= 0 && i != Selected && e.What != evMouseUp) { switchTo = i; return BoxResult::Switch; }
      } else if (e.What == evMouseDown) {
        return BoxResult::CloseAll;
      }
    }
  }
}

void TMenuBar::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  auto runFrom = [&](int index, bool open) {
    // Cleared before the modal loop starts, so that no other view acts on the same event
    // afterwards.
    ClearEvent(event);
    uint16_t cmd = Run(index, open);
    if (cmd) PutEvent(TEvent::Command(cmd));
  };
  switch (event.What) {
    case evKeyDown: {
      // Letters of the bar come before shortcuts. Alt+X reaches the Exit item through FindHotKey
      // only if no bar item has the letter X.
      if (char a = GetAltChar(event.KeyDown.KeyCode)) {
        int i = FindItemByLetter(*Menu, a);
        if (i >= 0) { runFrom(i, true); return; }
      }
      if (const TMenuItem* hot = FindHotKey(*Menu, event.KeyDown.KeyCode)) {
        uint16_t cmd = hot->Command;
        // The key is turned into its command in place, so the views that follow see the command
        // instead.
        event = TEvent::Command(cmd);
      }
      break;
    }
    case evCommand:
      if (event.Message.Command == cmMenu) runFrom(0, false);
      break;
    case evMouseDown: {
      int i = ItemAt(MakeLocal(event.Mouse.Where).X);
      // A click beside the items selects the first one without opening its box.
      runFrom(i < 0 ? 0 : i, i >= 0);
      break;
    }
    case evBroadcast:
      if (event.Message.Command == cmCommandSetChanged) {
        UpdateMenuCommands(*Menu);
        DrawView();
      }
      break;
  }
}
