// The seam between the framework and a terminal. The framework keeps one grid of
// cells (CP437 byte + PC attribute) as the truth; a driver shows it and delivers
// events. CursesDriver talks to a real terminal, MemoryDriver serves the tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/commands.h"
#include "base/event.h"
#include "base/geometry.h"

// A PC text attribute: foreground in the low nibble, background in the high nibble.
using TAttr = uint8_t;

struct TScreenCell {
  uint8_t Ch = ' ';   // CP437 byte
  TAttr Attr = 0x07;
  friend bool operator==(const TScreenCell&, const TScreenCell&) = default;
};

struct TScreenFrame {
  int Width = 0;
  int Height = 0;
  const TScreenCell* Cells = nullptr;  // Width * Height, row by row
  TPoint Cursor;
  bool CursorVisible = false;
  bool CursorBlock = false;  // overwrite mode shows a block cursor
};

class TDriver {
 public:
  virtual ~TDriver() = default;
  virtual TPoint Size() const = 0;
  // Shows the frame; writes only what changed since the last call, in one write.
  virtual void Flush(const TScreenFrame& Frame) = 0;
  // Waits up to timeoutMs (negative: forever) for one event. False when none came.
  virtual bool GetEvent(TEvent& Event, int TimeoutMs) = 0;
  // True when more input is already waiting, so a repaint can wait for it.
  virtual bool InputPending() { return false; }
  // Hands the terminal back (for a shell) and takes it again, forcing a full repaint.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // Asks the terminal for another size; the terminal may ignore it. True when it has
  // taken a new size by the time this returns (a real terminal is given a moment).
  virtual bool RequestSize(int Cols, int Rows) = 0;
  virtual void Beep() {}
  // Offers copied text (CP437) to the system clipboard where the terminal takes it (OSC 52,
  // see osc52.h); true when it was sent.
  virtual bool SetClipboard(std::string_view) { return false; }
  // When copied text stays out of the terminal's clipboard only because its terminfo entry
  // lacks Ms (the automatic choice), what says so and names the setting that sends it;
  // empty otherwise (sent, switched off, or no terminal).
  virtual std::string ClipboardNotice() const { return {}; }
  // Number of colours the output can show: 16, 8 or 2 (monochrome).
  virtual int Colors() const { return 16; }
};
