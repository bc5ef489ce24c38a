// TDeskTop: the area between menu bar and status line that holds the windows.
#pragma once

#include "tui/group.h"

class TWindow;

class TBackground : public TView {
 public:
  TBackground(const TRect& bounds, uint8_t pattern);
  uint8_t Pattern;
  void Draw() override;
};

class TDeskTop : public TGroup {
 public:
  explicit TDeskTop(const TRect& bounds);
  TBackground* Background = nullptr;

  void Cascade(const TRect& r);
  void Tile(const TRect& r);
  void HandleEvent(TEvent& event) override;
  void ChangeBounds(const TRect& bounds) override;
  // The windows that tile and cascade: visible and tileable, front to back.
  std::vector<TView*> TileableWindows();

 private:
  // Lays a window out on the new size from where it wants to be (oldSize: the size before).
  void PlaceWindow(TWindow* w, TPoint oldSize);
};
