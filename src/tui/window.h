// TWindow: a framed, movable group with a title and a number.
#pragma once

#include <string>
#include <string_view>

#include "tui/frame.h"
#include "tui/group.h"

constexpr uint8_t wfMove = 0x01, wfGrow = 0x02, wfClose = 0x04, wfZoom = 0x08;
constexpr TPoint MinWinSize{16, 6};

class TWindow : public TGroup {
 public:
  TWindow(const TRect& bounds, std::string_view title, int number);

  uint8_t Flags = wfMove | wfGrow | wfClose | wfZoom;
  TRect ZoomRect;
  int Number;
  TWindowPalette Palette = wpBlueWindow;
  std::string Title;
  TFrame* Frame = nullptr;

  virtual void Close();
  virtual std::string GetTitle(int maxSize);
  virtual void Zoom();
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t state, bool enable) override;
  void SizeLimits(TPoint& min, TPoint& max) override;
  TAttr MapColor(TColorRole role) const override;
  bool IsZoomed() const;
};

// Destroys a view once the current event has been handled completely.
void DestroyLater(TView* p);
void DestroyPending();
