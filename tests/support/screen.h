// Screens compared with pictures: the memory driver's text against an expected picture of
// an area, both printed with their row numbers when they differ. The colours of an area are
// checked by support/screen_colours.h.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "tui/driver/cp437.h"
#include "tui/driver/memory_driver.h"

// The cells of a flushed screen, kept for checks after the program has moved on (taken in
// a queued action, checked once the run is over). An empty shot matches no picture, so
// an action that never ran fails the check.
struct TScreenShot {
  std::vector<std::string> Rows;   // CP437 bytes, one string per row
  std::vector<std::string> Attrs;  // the cells' attributes, a byte each, in the same shape
};

inline TScreenShot Shot(const TMemoryDriver& driver) {
  TScreenShot s;
  for (int y = 0; y < driver.Size().Y; ++y) {
    s.Rows.push_back(driver.RawLine(y));
    std::string attrs;
    for (int x = 0; x < driver.Size().X; ++x) attrs += static_cast<char>(driver.AttrAt(x, y));
    s.Attrs.push_back(attrs);
  }
  return s;
}

namespace screen_test {

inline std::string TrimEnd(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The picture's rows: a '\n' right after the opening quote is dropped, so a raw string
// literal can start on the next line; blanks at row ends do not count.
inline std::vector<std::string> PictureRows(std::string_view picture) {
  if (!picture.empty() && picture.front() == '\n') picture.remove_prefix(1);
  std::vector<std::string> rows;
  while (!picture.empty()) {
    size_t end = picture.find('\n');
    rows.push_back(TrimEnd(std::string(picture.substr(0, end))));
    if (end == std::string_view::npos) break;
    picture.remove_prefix(end + 1);
  }
  return rows;
}

inline std::string AttrHex(int attr) {
  char s[8];
  std::snprintf(s, sizeof s, "0x%02X", attr & 0xFF);
  return s;
}

// The rows with their numbers, '!' before each row marked as differing.
inline std::string NumberedRows(const std::vector<std::string>& rows, const std::vector<bool>& differs,
                                int firstRow) {
  std::string out;
  for (size_t i = 0; i < rows.size(); ++i) {
    char gutter[16];
    bool bad = i < differs.size() && differs[i];
    std::snprintf(gutter, sizeof gutter, "%c%3d|", bad ? '!' : ' ', firstRow + static_cast<int>(i));
    out += gutter + rows[i] + "\n";
  }
  return out;
}

inline std::string Numbered(const std::vector<std::string>& rows, const std::vector<std::string>& other,
                            int firstRow) {
  std::vector<bool> differs;
  for (size_t i = 0; i < rows.size(); ++i) differs.push_back(i >= other.size() || other[i] != rows[i]);
  return NumberedRows(rows, differs, firstRow);
}

}  // namespace screen_test

// The cells of r as UTF-8 rows, blanks at row ends dropped; rows the shot lacks are left out.
inline std::vector<std::string> ScreenRows(const TScreenShot& shot, TRect r) {
  std::vector<std::string> rows;
  for (int y = std::max(r.A.Y, 0); y < r.B.Y && y < static_cast<int>(shot.Rows.size()); ++y) {
    std::string_view raw = shot.Rows[static_cast<size_t>(y)];
    int x0 = std::clamp(r.A.X, 0, static_cast<int>(raw.size()));
    int x1 = std::clamp(r.B.X, x0, static_cast<int>(raw.size()));
    rows.push_back(screen_test::TrimEnd(Cp437ToUtf8(raw.substr(static_cast<size_t>(x0), static_cast<size_t>(x1 - x0)))));
  }
  return rows;
}

// Checks that the cells of r show the picture, one picture row per row of r. On a mismatch
// fails at the caller's line, showing both with '!' before each row that differs.
inline void ExpectScreen(const TScreenShot& shot, TRect r, std::string_view picture,
                         std::source_location at = std::source_location::current()) {
  if (shot.Rows.empty()) {
    ADD_FAILURE_AT(at.file_name(), static_cast<int>(at.line())) << "no screen was taken";
    return;
  }
  std::vector<std::string> want = screen_test::PictureRows(picture), got = ScreenRows(shot, r);
  if (want == got) return;
  ADD_FAILURE_AT(at.file_name(), static_cast<int>(at.line()))
      << "screen rows " << r.A.Y << ".." << r.B.Y - 1 << ", columns " << r.A.X << ".." << r.B.X - 1
      << " differ\nexpected:\n" << screen_test::Numbered(want, got, r.A.Y)
      << "actual:\n" << screen_test::Numbered(got, want, r.A.Y);
}

// The whole screen of the shot.
inline void ExpectScreen(const TScreenShot& shot, std::string_view picture,
                         std::source_location at = std::source_location::current()) {
  int width = shot.Rows.empty() ? 0 : static_cast<int>(shot.Rows[0].size());
  ExpectScreen(shot, TRect(0, 0, width, static_cast<int>(shot.Rows.size())), picture, at);
}

// The shot as a picture, for checking that a later screen is the same.
inline std::string Picture(const TScreenShot& shot) {
  std::string out;
  for (const std::string& row : shot.Rows) out += Cp437ToUtf8(row) + "\n";
  return "\n" + out;
}

// Checks that the shot shows what an earlier one showed, text and colours alike.
inline void ExpectSameScreen(const TScreenShot& shot, const TScreenShot& earlier,
                             std::source_location at = std::source_location::current()) {
  ExpectScreen(shot, Picture(earlier), at);
  if (shot.Rows.empty() || shot.Attrs == earlier.Attrs) return;
  std::string cells;
  int wrong = 0;
  for (size_t y = 0; y < std::max(shot.Attrs.size(), earlier.Attrs.size()); ++y) {
    std::string_view now, was;
    if (y < shot.Attrs.size()) now = shot.Attrs[y];
    if (y < earlier.Attrs.size()) was = earlier.Attrs[y];
    for (size_t x = 0; x < std::max(now.size(), was.size()); ++x) {
      if (x < now.size() && x < was.size() && now[x] == was[x]) continue;
      if (++wrong > 5) continue;
      cells += "  (" + std::to_string(x) + ", " + std::to_string(y) + ") was " +
               (x < was.size() ? screen_test::AttrHex(was[x]) : "off the screen") + ", is " +
               (x < now.size() ? screen_test::AttrHex(now[x]) : "off the screen") + "\n";
    }
  }
  ADD_FAILURE_AT(at.file_name(), static_cast<int>(at.line()))
      << "the colours of " << wrong << " cells changed; the first:\n" << cells;
}

// The same on the driver's last flushed screen.
inline void ExpectScreen(const TMemoryDriver& driver, TRect r, std::string_view picture,
                         std::source_location at = std::source_location::current()) {
  ExpectScreen(Shot(driver), r, picture, at);
}
inline void ExpectScreen(const TMemoryDriver& driver, std::string_view picture,
                         std::source_location at = std::source_location::current()) {
  ExpectScreen(Shot(driver), picture, at);
}

// The shot with every run of the bytes `from` replaced by `to` (of the same length), so a
// picture can show a name that changes from run to run, such as a scratch directory's.
inline TScreenShot Masked(TScreenShot shot, std::string_view from, std::string_view to) {
  if (from.empty() || from.size() != to.size()) return shot;
  for (std::string& row : shot.Rows)
    for (size_t at = row.find(from); at != std::string::npos; at = row.find(from, at + to.size()))
      row.replace(at, from.size(), to);
  return shot;
}

// Whether the shot shows the text somewhere; either way the message holds the screen.
inline ::testing::AssertionResult Shows(const TScreenShot& shot, std::string_view utf8) {
  std::string screen;
  bool found = false;
  for (const std::string& row : shot.Rows) {
    std::string text = Cp437ToUtf8(row);
    found = found || text.find(utf8) != std::string::npos;
    screen += text + "\n";
  }
  return (found ? ::testing::AssertionSuccess() : ::testing::AssertionFailure())
         << "\"" << utf8 << "\" is " << (found ? "" : "not ") << "on the screen:\n" << screen;
}
