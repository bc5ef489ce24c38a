// A driver without a terminal, for tests: the last flushed frame is kept as a cell grid
// that a test reads as text, and events come from a queue the test fills.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tui/driver/driver.h"

class TMemoryDriver : public TDriver {
 public:
  TMemoryDriver(int width = 80, int height = 25);

  // TDriver
  TPoint Size() const override { return {Width, Height}; }
  void Flush(const TScreenFrame& frame) override;
  // Ignores the timeout: hands out the next queued event or returns false at once.
  // Throws std::runtime_error("event queue exhausted") after MaxEmptyPolls empty
  // calls in a row, so a test whose script ran out fails instead of hanging.
  bool GetEvent(TEvent& event, int timeoutMs) override;
  void Suspend() override { IsSuspended = true; }
  void Resume() override { IsSuspended = false; ++ResumeCount; }
  // Obeys at once like a terminal (resize and cmDriverResized) unless IgnoreSizeRequests.
  bool RequestSize(int cols, int rows) override;
  void Beep() override { ++BeepCount; }
  // Keeps the text, as a terminal that takes OSC 52 would.
  // Unless LacksMs: then it keeps nothing and says so, as a terminal whose entry lacks Ms.
  bool SetClipboard(std::string_view text) override {
    if (LacksMs) return false;
    SystemClipboard = std::string(text);
    return true;
  }
  std::string ClipboardNotice() const override { return LacksMs ? "the entry lacks Ms" : ""; }
  std::string SystemClipboard;
  bool LacksMs = false;
  int Colors() const override { return ColorCount; }

  // The event queue.
  void PushKey(uint16_t keyCode, uint16_t shift = 0);
  // Each byte as a key (CP437 byte as character code); '\r' or '\n' as kbEnter.
  void PushText(std::string_view text);
  void PushEvent(const TEvent& event);
  void PushCommand(uint16_t cmd);
  // Runs f when the queue reaches it; f sees the screen of the last Flush and may push.
  void PushAction(std::function<void()> f);
  size_t QueueSize() const { return Queue.size(); }

  // Changes the size (the grid keeps what fits) and queues cmDriverResized.
  void Resize(int w, int h);
  // Queues a resize: when the queue reaches it, the size changes and cmDriverResized comes.
  void PushResize(int w, int h);

  // The screen of the last Flush.
  std::string Line(int y) const;          // the row as UTF-8 (CP437 mapped)
  std::string RawLine(int y) const;       // the row's CP437 bytes
  std::vector<std::string> Lines() const;
  std::string Screen() const;             // rows joined by '\n'
  uint8_t CharAt(int x, int y) const;
  TAttr AttrAt(int x, int y) const;
  TPoint Cursor() const { return CursorPos; }
  bool CursorVisible() const { return IsCursorVisible; }
  bool CursorBlock() const { return IsCursorBlock; }
  int FlushCount() const { return Flushes; }
  bool Suspended() const { return IsSuspended; }
  // Finds UTF-8 text on the screen (first match, row by row); where gets its position.
  bool Find(std::string_view utf8, TPoint* where = nullptr) const;

  bool IgnoreSizeRequests = false;
  int MaxRows = 0;  // more than 0: a request for more rows gets this many (a screen that fits no more)
  int ColorCount = 16;
  int MaxEmptyPolls = 10000;
  std::vector<int> Waits;  // the timeout of each GetEvent, in order
  int BeepCount = 0;
  int ResumeCount = 0;
  std::vector<TPoint> SizeRequests;  // every RequestSize, obeyed or not

 private:
  struct TItem {
    TEvent Event;
    std::function<void()> Action;
  };
  const TScreenCell* Cell(int x, int y) const;
  void ResizeGrid(int w, int h);

  int Width, Height;
  std::vector<TScreenCell> Cells;
  std::deque<TItem> Queue;
  TPoint CursorPos;
  bool IsCursorVisible = false;
  bool IsCursorBlock = false;
  bool IsSuspended = false;
  int Flushes = 0;
  int EmptyPolls = 0;
};
