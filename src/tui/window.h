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
  // The bounds Zoom goes back to; at first those the window was made with.
  TRect ZoomRect;
  // Where the window wants to be, kept by the desktop across screen resizes: a window
  // squeezed or moved to fit a small screen goes back there when the screen grows.
  struct TPlacement {
    TRect Own;          // the bounds the window last had by its own or the user's doing
    TRect Placed;       // the bounds the desktop gave it last (valid when Known)
    bool Known = false;
    bool CentreX = false, CentreY = false;  // a centred window stays centred
  } Placement;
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
