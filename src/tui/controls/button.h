// TButton: a pushable button with a shadow. Pressing it puts its command into the
// event queue (or broadcasts it with bfBroadcast).
#pragma once

#include <string>
#include <string_view>

#include "base/commands.h"
#include "tui/views.h"

constexpr uint16_t bfNormal = 0x00, bfDefault = 0x01, bfLeftJust = 0x02, bfBroadcast = 0x04,
                   bfGrabFocus = 0x08;

class TButton : public TView {
 public:
  TButton(const TRect& Bounds, std::string_view Title, uint16_t Command, uint16_t Flags);

  std::string Title;
  uint16_t Command;
  uint16_t Flags;
  bool AmDefault;

  void Draw() override;
  void HandleEvent(TEvent& Event) override;
  void SetState(uint16_t State, bool Enable) override;
  virtual void Press();
  void MakeDefault(bool Enable);

 private:
  bool Down = false;  // drawn pressed while the mouse holds it
};
