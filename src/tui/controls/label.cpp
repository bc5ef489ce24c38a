#include "tui/controls/label.h"

#include <cctype>

#include "tui/group.h"

TLabel::TLabel(const TRect& bounds, std::string_view text, TView* link)
    : TStaticText(bounds, text), Link(link) {
  Options |= ofPreProcess | ofPostProcess;
  EventMask |= evBroadcast;
}

void TLabel::Draw() {
  TAttr normal = GetColor(Light ? crLabelSelected : crLabelNormal);
  TAttr hot = GetColor(crLabelShortcut);
  TDrawBuffer b;
  b.MoveChar(0, ' ', normal, Size.X);
  // The text starts in the label's first column so that a label exactly as wide as
  // its text shows all of it.
  b.MoveCStr(0, Text, normal, hot);
  WriteLine(0, 0, Size.X, 1, b);
}

void TLabel::FocusLink(TEvent& event) {
  if (Link && (Link->Options & ofSelectable) && !(Link->State & sfDisabled)) Link->Focus();
  ClearEvent(event);
}

void TLabel::HandleEvent(TEvent& event) {
  TStaticText::HandleEvent(event);
  if (event.What == evMouseDown) {
    FocusLink(event);
  } else if (event.What == evKeyDown) {
    char c = HotKey(Text);
    if (c != 0 && (event.KeyDown.KeyCode == GetAltCode(c) ||
                   (Owner && Owner->Phase == phPostProcess &&
                    std::toupper(event.KeyDown.CharCode()) == c)))
      FocusLink(event);
  } else if (event.What == evBroadcast && Link &&
             (event.Message.Command == cmReceivedFocus ||
              event.Message.Command == cmReleasedFocus)) {
    Light = (Link->State & sfFocused) != 0;
    DrawView();
  }
}
