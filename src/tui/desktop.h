// TDeskTop: the area between menu bar and status line that holds the windows.
#pragma once

#include "tui/group.h"

class TWindow;

class TBackground : public TView {
 public:
  TBackground(const TRect& Bounds, uint8_t Pattern);
  uint8_t Pattern;
  void Draw() override;
};

class TDeskTop : public TGroup {
 public:
  explicit TDeskTop(const TRect& Bounds);
  TBackground* Background = nullptr;

  void Cascade(const TRect& R);
  void Tile(const TRect& R);
  void HandleEvent(TEvent& Event) override;
  void ChangeBounds(const TRect& Bounds) override;
  // The windows that tile and cascade: visible and tileable, front to back.
  std::vector<TView*> TileableWindows();

 private:
  // Lays a window out on the new size from where it wants to be (oldSize: the size before).
  void PlaceWindow(TWindow* W, TPoint OldSize);
};
