/*
 * Keeps a character grid in memory in place of a terminal and plays back a scripted queue of
 * events. Flush copies a frame into the grid, which the text and cell lookups then read. The Push
 * methods append to one queue, and GetEvent drains it in order, running actions on the way until
 * it meets a real event. Grid size changes go through ResizeGrid, paired with a queued
 * cmDriverResized so the reader of events learns of them.
 */
#include "tui/driver/memory_driver.h"

#include <algorithm>
#include <stdexcept>

#include "tui/driver/cp437.h"

TMemoryDriver::TMemoryDriver(int width, int height)
    : Width(std::max(width, 1)), Height(std::max(height, 1)),
      Cells(static_cast<size_t>(Width) * Height) {}

// Rows are copied one at a time because frame and grid may differ in width. Cells outside the
// overlap keep their old content, and a frame with null Cells updates just the cursor state.
void TMemoryDriver::Flush(const TScreenFrame& frame) {
  ++Flushes;
  int w = std::min(Width, frame.Width), h = std::min(Height, frame.Height);
  if (frame.Cells)
    for (int y = 0; y < h; ++y)
      std::copy_n(frame.Cells + static_cast<size_t>(y) * frame.Width, w,
                  Cells.begin() + static_cast<ptrdiff_t>(y) * Width);
  CursorPos = frame.Cursor;
  IsCursorVisible = frame.CursorVisible;
  IsCursorBlock = frame.CursorBlock;
}

bool TMemoryDriver::GetEvent(TEvent& event, int timeoutMs) {
  Waits.push_back(timeoutMs);
  while (!Queue.empty()) {
    // The item leaves the queue before its action runs, so the action may push more items, which
    // this same loop then reaches.
    TItem item = std::move(Queue.front());
    Queue.pop_front();
    if (item.Action) {
      item.Action();
      continue;
    }
    EmptyPolls = 0;
    event = item.Event;
    return true;
  }
  if (++EmptyPolls > MaxEmptyPolls) throw std::runtime_error("event queue exhausted");
  return false;
}

bool TMemoryDriver::RequestSize(int cols, int rows) {
  SizeRequests.push_back({cols, rows});
  if (IgnoreSizeRequests) return false;
  // With MaxRows 30, asking an 80x25 grid for 80x50 resizes it to 80x30 and returns true; asking
  // again changes nothing and returns false.
  const int given = MaxRows > 0 ? std::min(rows, MaxRows) : rows;
  if (cols != Width || given != Height) Resize(cols, given);
  else if (given != rows) return false;  // kept its size
  return true;
}

void TMemoryDriver::PushKey(uint16_t keyCode, uint16_t shift) {
  PushEvent(TEvent::Key(keyCode, shift));
}

void TMemoryDriver::PushText(std::string_view text) {
  for (char c : text) {
    if (c == '\r' || c == '\n') PushKey(kbEnter);
    else PushKey(static_cast<uint8_t>(c));
  }
}

void TMemoryDriver::PushEvent(const TEvent& event) { Queue.push_back({event, {}}); }

void TMemoryDriver::PushCommand(uint16_t cmd) { PushEvent(TEvent::Command(cmd)); }

void TMemoryDriver::PushAction(std::function<void()> f) {
  Queue.push_back({TEvent{}, std::move(f)});
}

void TMemoryDriver::PushResize(int w, int h) {
  // Calling Resize here would queue the command behind events pushed in the meantime.
  PushAction([this, w, h] { ResizeGrid(w, h); });
  PushCommand(cmDriverResized);
}

void TMemoryDriver::Resize(int w, int h) {
  ResizeGrid(w, h);
  PushCommand(cmDriverResized);
}

void TMemoryDriver::ResizeGrid(int w, int h) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  std::vector<TScreenCell> cells(static_cast<size_t>(w) * h);
  for (int y = 0; y < std::min(h, Height); ++y)
    std::copy_n(Cells.begin() + static_cast<ptrdiff_t>(y) * Width, std::min(w, Width),
                cells.begin() + static_cast<ptrdiff_t>(y) * w);
  Cells = std::move(cells);
  // The old Width is the source stride in the copy above, so it changes last.
  Width = w;
  Height = h;
}

const TScreenCell* TMemoryDriver::Cell(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return nullptr;
  return &Cells[static_cast<size_t>(y) * Width + x];
}

std::string TMemoryDriver::RawLine(int y) const {
  std::string s;
  if (y < 0 || y >= Height) return s;
  for (int x = 0; x < Width; ++x) s += static_cast<char>(Cell(x, y)->Ch);
  return s;
}

std::string TMemoryDriver::Line(int y) const { return Cp437ToUtf8(RawLine(y)); }

std::vector<std::string> TMemoryDriver::Lines() const {
  std::vector<std::string> lines;
  for (int y = 0; y < Height; ++y) lines.push_back(Line(y));
  return lines;
}

std::string TMemoryDriver::Screen() const {
  std::string s;
  for (int y = 0; y < Height; ++y) {
    if (y) s += '\n';
    s += Line(y);
  }
  return s;
}

uint8_t TMemoryDriver::CharAt(int x, int y) const {
  const TScreenCell* c = Cell(x, y);
  return c ? c->Ch : 0;
}

TAttr TMemoryDriver::AttrAt(int x, int y) const {
  const TScreenCell* c = Cell(x, y);
  return c ? c->Attr : 0;
}

bool TMemoryDriver::Find(std::string_view utf8, TPoint* where) const {
  std::string needle = Utf8ToCp437(utf8, '\0');
  // Differing lengths under the two replacements reveal an unmappable character.
  if (needle.empty() || Utf8ToCp437(utf8, '\x01').size() != needle.size()) {
    // Empty text, or a character code page 437 lacks: nothing on screen can match.
    if (needle.empty() && utf8.empty() && where) *where = {0, 0};
    return utf8.empty();
  }
  for (int y = 0; y < Height; ++y) {
    // RawLine has one byte per cell, so the offset is the column; in UTF-8 it could be larger.
    size_t x = RawLine(y).find(needle);
    if (x != std::string::npos) {
      if (where) *where = {static_cast<int>(x), y};
      return true;
    }
  }
  return false;
}
