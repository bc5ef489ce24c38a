/*
 * Draws a caption and turns its shortcut or a click into a focus request for the linked control.
 * Light mirrors that control's focused state and is refreshed by the focus broadcasts, so Draw
 * only has to pick a colour from it.
 */
#include "tui/controls/label.h"

#include <cctype>

#include "tui/group.h"

TLabel::TLabel(const TRect& Bounds, std::string_view Text, TView* Link)
    : TStaticText(Bounds, Text), Link(Link) {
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

void TLabel::FocusLink(TEvent& Event) {
  // A null, unselectable or disabled link is not focused, yet the event is still consumed.
  if (Link && (Link->Options & ofSelectable) && !(Link->State & sfDisabled)) Link->Focus();
  ClearEvent(Event);
}

void TLabel::HandleEvent(TEvent& Event) {
  TStaticText::HandleEvent(Event);
  if (Event.What == evMouseDown) {
    FocusLink(Event);
  } else if (Event.What == evKeyDown) {
    char c = HotKey(Text);
    // The Alt combination works in any phase; the bare letter counts only in the post-process
    // phase, after the focused view could take it as typing.
    if (c != 0 && (Event.KeyDown.KeyCode == GetAltCode(c) ||
                   (Owner && Owner->Phase == phPostProcess &&
                    std::toupper(Event.KeyDown.CharCode()) == c)))
      FocusLink(Event);
  } else if (Event.What == evBroadcast && Link &&
             (Event.Message.Command == cmReceivedFocus ||
              Event.Message.Command == cmReleasedFocus)) {
    // Asks the link itself, so a broadcast about some other view still leaves the right value.
    Light = (Link->State & sfFocused) != 0;
    DrawView();
  }
}
