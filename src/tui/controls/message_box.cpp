/*
 * Builds, sizes and runs small modal dialogs that carry a text and a row of buttons. MessageBox
 * measures the text with MessageBoxSize, centres the resulting rectangle and passes it to
 * MessageBoxRect, which has MakeMessageBox create the dialog and Run execute it. The options word
 * drives all of this: its two lowest bits choose the title, and the four bits from mfYesButton
 * upwards choose the buttons. Sizing and building share the layout constants, so the measured rows
 * match the text area that is really inserted.
 */
#include "tui/controls/message_box.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "tui/controls/button.h"
#include "tui/controls/static_text.h"
#include "tui/program.h"
#include "tui/screen.h"

namespace {
const char* const kTitles[4] = {"Warning", "Error", "Information", "Confirm"};
// Indexed by bit position above mfYesButton, as is kButtonCommands; both must keep the order of
// the mf...Button flags.
const char* const kButtonNames[4] = {"~Y~es", "~N~o", "O~K~", "Cancel"};
const uint16_t kButtonCommands[4] = {cmYes, cmNo, cmOK, cmCancel};
constexpr int kButtonWidth = 10, kButtonGap = 2;
// The classic box: 40 by 9 with the text in (3,2)-(38,6).
constexpr int kMinWidth = 40, kMinHeight = 9, kMaxWidth = 76;
constexpr int kTextLeft = 3, kTextRightGap = 2, kTextTop = 2, kTextBottomGap = 3;

int ButtonCount(uint16_t options) {
  int n = 0;
  for (int i = 0; i < 4; ++i)
    if (options & (mfYesButton << i)) ++n;
  return n;
}

// Formats in two passes, the first only to learn the length. That pass uses up its va_list, hence
// the copy. The buffer has one extra byte for the terminating zero, which the final resize drops.
// If measuring fails, the raw format string is returned.
std::string Format(const char* fmt, va_list ap) {
  va_list copy;
  va_copy(copy, ap);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (n < 0) return fmt;
  std::string s(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(s.data(), s.size(), fmt, ap);
  s.resize(static_cast<size_t>(n));
  return s;
}

TPoint Room() {
  if (Desktop) return Desktop->Size;
  return {TScreen::Width > 0 ? TScreen::Width : 80, TScreen::Height > 0 ? TScreen::Height : 25};
}

// Takes over the dialog: without an application or desktop it is deleted here, and the caller sees
// the same result as for a cancelled box.
uint16_t Run(TDialog* d) {
  if (!Application || !Desktop) {
    delete d;
    return cmCancel;
  }
  return Application->ExecuteDialog(d, nullptr);
}
}  // namespace

TPoint MessageBoxSize(std::string_view msg, uint16_t options, TPoint room) {
  int n = ButtonCount(options);
  int buttons = n * (kButtonWidth + kButtonGap) - kButtonGap;
  int maxWidth = std::max(kMinWidth, std::min(kMaxWidth, room.X));
  // The 6 leaves three columns on either side of the button row. Four buttons take 4 * 12 - 2 = 46
  // columns and so ask for a width of 52; three need 40, just the minimum.
  int width = std::max(kMinWidth, std::min(maxWidth, buttons + 6));
  auto rowsAt = [&](int w) {
    return static_cast<int>(LayoutStaticText(msg, w - kTextLeft - kTextRightGap).size());
  };
  int textRows = kMinHeight - kTextTop - kTextBottomGap;
  // A word (a file's name) is not broken while the room allows it whole.
  int longestWord = 0;
  for (size_t at = 0; at < msg.size();) {
    size_t end = msg.find_first_of(" \x0D\n", at);
    if (end == msg.npos) end = msg.size();
    longestWord = std::max(longestWord, static_cast<int>(end - at));
    at = end + 1;
  }
  // A word of 50 characters asks for 50 + 3 + 2 + 1 = 56 columns, but not for more than maxWidth.
  width = std::max(width, std::min(maxWidth, longestWord + kTextLeft + kTextRightGap + 1));
  // Wider first (up to the room), then taller.
  while (rowsAt(width) > textRows && width < maxWidth) width = std::min(maxWidth, width + 4);
  int height = std::max(kMinHeight, rowsAt(width) + kTextTop + kTextBottomGap);
  // Still taller than the screen: the whole width of the screen before anything is cut.
  while (height > room.Y && width < room.X) {
    width = std::min(room.X, width + 4);
    height = std::max(kMinHeight, rowsAt(width) + kTextTop + kTextBottomGap);
  }
  // The height is cut to the room but stays at least kMinHeight, so in a very low room the box can
  // be higher than the room.
  height = std::min(height, std::max(room.Y, kMinHeight));
  return {width, height};
}

TDialog* MakeMessageBox(const TRect& r, std::string_view msg, uint16_t options) {
  auto* d = new TDialog(r, kTitles[options & 0x3]);
  d->Insert(new TStaticText(TRect(kTextLeft, kTextTop, d->Size.X - kTextRightGap,
                                  d->Size.Y - kTextBottomGap), msg));
  std::vector<TButton*> buttons;
  for (int i = 0; i < 4; ++i)
    if (options & (mfYesButton << i))
      buttons.push_back(new TButton(TRect(0, 0, kButtonWidth, 2), kButtonNames[i],
                                    kButtonCommands[i], bfNormal));
  // Centres the row as a whole: in a box 40 wide, two buttons total 22 columns, so they start at x
  // = 9 and x = 21.
  int total = static_cast<int>(buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
  int x = (d->Size.X - total) / 2;
  for (TButton* b : buttons) {
    d->Insert(b);
    b->MoveTo(x, d->Size.Y - 3);
    x += b->Size.X + kButtonGap;
  }
  if (!buttons.empty()) buttons.front()->Select();
  return d;
}

uint16_t MessageBoxRect(const TRect& r, std::string_view msg, uint16_t options) {
  return Run(MakeMessageBox(r, msg, options));
}

uint16_t MessageBox(std::string_view msg, uint16_t options) {
  TPoint room = Room();
  TPoint s = MessageBoxSize(msg, options, room);
  TRect r(0, 0, s.X, s.Y);
  // The clamp to 0 keeps the title and left edge in view when the box is larger than the room.
  r.Move(std::max(0, (room.X - s.X) / 2), std::max(0, (room.Y - s.Y) / 2));
  return MessageBoxRect(r, msg, options);
}

uint16_t MessageBox(uint16_t options, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = Format(fmt, ap);
  va_end(ap);
  return MessageBox(s, options);
}
