// TView: the base of everything on screen. Coordinates are relative to the owner.
#pragma once

#include <bitset>
#include <cstdint>
#include <string_view>

#include "base/commands.h"
#include "tui/draw_buffer.h"
#include "base/event.h"
#include "base/geometry.h"
#include "tui/palette.h"

// State flags
constexpr uint16_t sfVisible = 0x001, sfCursorVis = 0x002, sfCursorIns = 0x004,
                   sfShadow = 0x008, sfActive = 0x010, sfSelected = 0x020, sfFocused = 0x040,
                   sfDragging = 0x080, sfDisabled = 0x100, sfModal = 0x200, sfDefault = 0x400,
                   sfExposed = 0x800;
// Options
constexpr uint16_t ofSelectable = 0x001, ofTopSelect = 0x002, ofFirstClick = 0x004,
                   ofFramed = 0x008, ofPreProcess = 0x010, ofPostProcess = 0x020,
                   ofBuffered = 0x040, ofTileable = 0x080, ofCenterX = 0x100,
                   ofCenterY = 0x200, ofCentered = 0x300, ofValidate = 0x400;
// Grow modes
constexpr uint8_t gfGrowLoX = 0x01, gfGrowLoY = 0x02, gfGrowHiX = 0x04, gfGrowHiY = 0x08,
                  gfGrowAll = 0x0F, gfGrowRel = 0x10;
// Drag modes
constexpr uint8_t dmDragMove = 0x01, dmDragGrow = 0x02, dmLimitLoX = 0x10, dmLimitLoY = 0x20,
                  dmLimitHiX = 0x40, dmLimitHiY = 0x80, dmLimitAll = 0xF0;
// Help contexts
constexpr uint16_t hcNoContext = 0, hcDragging = 1;

class TGroup;

// A set of commands, one bit per command number (set: disabled).
using TCommandSet = std::bitset<65536>;

class TView {
 public:
  explicit TView(const TRect& bounds);
  virtual ~TView();
  TView(const TView&) = delete;
  TView& operator=(const TView&) = delete;

  TGroup* Owner = nullptr;
  TPoint Origin;
  TPoint Size;
  TPoint Cursor;
  uint8_t GrowMode = 0;
  uint8_t DragMode = dmLimitLoY;
  uint16_t HelpCtx = hcNoContext;
  uint16_t State = sfVisible;
  uint16_t Options = 0;
  uint16_t EventMask = evMouseDown | evKeyDown | evCommand;
  // Where the view stood on screen when it was last painted.
  TRect PaintedRect;

  // Geometry
  TRect GetBounds() const;
  TRect GetExtent() const;
  TRect GetGlobalBounds() const;
  // The part of the screen this view may draw on (its global bounds within its owners').
  TRect GetClipRect() const;
  virtual void ChangeBounds(const TRect& bounds);
  virtual void CalcBounds(TRect& bounds, TPoint delta);
  virtual void SizeLimits(TPoint& min, TPoint& max);
  void SetBounds(const TRect& bounds);
  void Locate(TRect bounds);
  void MoveTo(int x, int y);
  TPoint MakeGlobal(TPoint p) const;
  TPoint MakeLocal(TPoint p) const;
  bool MouseInView(TPoint globalMouse) const;
  bool ContainsMouse(const TEvent& event) const { return MouseInView(event.Mouse.Where); }

  // Drawing. Draw writes the view's cells; DrawView asks for a repaint.
  virtual void Draw();
  void DrawView();
  bool Exposed() const;
  void WriteBuf(int x, int y, int w, int h, const TDrawBuffer& b);
  void WriteLine(int x, int y, int w, int h, const TDrawBuffer& b);
  TAttr GetColor(TColorRole role) const;
  virtual TAttr MapColor(TColorRole role) const;

  // Cursor
  void SetCursor(int x, int y);
  void ShowCursor();
  void HideCursor();
  void BlockCursor();
  void NormalCursor();

  // Events
  virtual void HandleEvent(TEvent& event);
  virtual void GetEvent(TEvent& event);
  virtual void PutEvent(const TEvent& event);
  void ClearEvent(TEvent& event);
  // Waits for a mouse event of the mask (or a button release); false on release.
  bool MouseEvent(TEvent& event, uint16_t mask);
  void KeyEvent(TEvent& event);

  // State
  virtual void SetState(uint16_t state, bool enable);
  bool GetState(uint16_t state) const { return (State & state) == state; }
  void Show();
  void Hide();
  void Select();
  bool Focus();
  void MakeFirst();
  void PutInFrontOf(TView* target);
  TView* TopView();
  virtual void Awaken() {}

  // Modal execution and validation
  virtual uint16_t Execute();
  virtual void EndModal(uint16_t command);
  virtual bool Valid(uint16_t command);

  // Data transfer
  virtual size_t DataSize();
  virtual void GetData(void* rec);
  virtual void SetData(const void* rec);
  virtual uint16_t GetHelpCtx();

  // Dragging by keyboard or mouse (move and resize)
  void DragView(TEvent& event, uint8_t mode, const TRect& limits, TPoint minSize,
                TPoint maxSize);

  // Command sets (program-wide)
  static bool CommandEnabled(uint16_t command);
  static void EnableCommand(uint16_t command);
  static void DisableCommand(uint16_t command);
  static void EnableCommands(std::initializer_list<uint16_t> commands);
  static void DisableCommands(std::initializer_list<uint16_t> commands);
  // The whole set of disabled commands, to put back after a modal view.
  static TCommandSet GetCommands();
  static void SetCommands(const TCommandSet& disabled);
  static bool CommandSetChanged;

 protected:
  void DrawCursorState();
};

// Sends a message event to a view; returns the InfoPtr of the view that cleared it (or null).
void* Message(TView* receiver, uint16_t what, uint16_t command, void* infoPtr);
