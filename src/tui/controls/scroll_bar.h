// TScrollBar: a vertical (width 1) or horizontal bar with two arrows, a page track and a
// thumb. Every change of Value is broadcast to the owner as cmScrollBarChanged with
// InfoPtr = the bar; a mouse press on it is broadcast first as cmScrollBarClicked.
#pragma once

#include "tui/views.h"

// Parts of a bar, as ScrollStep and GetPartCode see them.
constexpr int sbLeftArrow = 0, sbRightArrow = 1, sbPageLeft = 2, sbPageRight = 3,
              sbUpArrow = 4, sbDownArrow = 5, sbPageUp = 6, sbPageDown = 7, sbIndicator = 8;

class TScrollBar : public TView {
 public:
  explicit TScrollBar(const TRect& bounds);

  int Value = 0;
  int Min = 0;
  int Max = 0;
  int PgStep = 1;
  int ArStep = 1;

  void Draw() override;
  void HandleEvent(TEvent& event) override;

  // Broadcasts cmScrollBarChanged to the owner.
  virtual void ScrollDraw();
  // How far one click on a part moves the value (negative towards Min).
  virtual int ScrollStep(int part);

  // Max below min is raised to min; value is clamped to [min, max].
  void SetParams(int value, int min, int max, int pgStep, int arStep);
  void SetRange(int min, int max) { SetParams(Value, min, max, PgStep, ArStep); }
  void SetStep(int pgStep, int arStep) { SetParams(Value, Min, Max, pgStep, arStep); }
  void SetValue(int value) { SetParams(value, Min, Max, PgStep, ArStep); }

  bool Vertical() const { return Size.X == 1; }
  // The part under a point in local coordinates (-1 outside the bar).
  int GetPartCode(TPoint local) const;
  // Index of the thumb along the bar (1 .. length-2).
  int ThumbPos() const;

 private:
  int Length() const { return Vertical() ? Size.Y : Size.X; }
  void DragThumb(TEvent& event);
};
