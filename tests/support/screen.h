// Screens compared whole: the memory driver's text against an expected picture, with both
// printed side by side when they differ.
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

}  // namespace screen_test

// The cells of r on the last flushed screen as UTF-8 rows, blanks at row ends dropped.
inline std::vector<std::string> ScreenRows(const TMemoryDriver& driver, TRect r) {
  std::vector<std::string> rows;
  for (int y = r.A.Y; y < r.B.Y; ++y) {
    std::string raw = driver.RawLine(y);
    int x0 = std::clamp(r.A.X, 0, static_cast<int>(raw.size()));
    int x1 = std::clamp(r.B.X, x0, static_cast<int>(raw.size()));
    rows.push_back(screen_test::TrimEnd(Cp437ToUtf8(std::string_view(raw).substr(x0, x1 - x0))));
  }
  return rows;
}

// Checks that the cells of r show the picture, row for row; the picture has one row per
// row of r. Fails at the caller's line and shows both, differing rows marked.
inline void ExpectScreen(const TMemoryDriver& driver, TRect r, std::string_view picture,
                         std::source_location at = std::source_location::current()) {
  std::vector<std::string> want = screen_test::PictureRows(picture), got = ScreenRows(driver, r);
  if (want == got) return;
  std::string msg = "screen rows " + std::to_string(r.A.Y) + ".." + std::to_string(r.B.Y - 1) +
                    ", columns " + std::to_string(r.A.X) + ".." + std::to_string(r.B.X - 1) +
                    " differ ('!' marks a differing row)\n";
  auto show = [&](const char* title, const std::vector<std::string>& rows, const std::vector<std::string>& other) {
    msg += title;
    for (size_t i = 0; i < rows.size(); ++i) {
      char gutter[16];
      std::snprintf(gutter, sizeof gutter, "%c%3zu|", i < other.size() && other[i] == rows[i] ? ' ' : '!',
                    i + static_cast<size_t>(r.A.Y));
      msg += gutter + rows[i] + "\n";
    }
  };
  show("expected:\n", want, got);
  show("actual:\n", got, want);
  ADD_FAILURE_AT(at.file_name(), static_cast<int>(at.line())) << msg;
}

// The whole screen.
inline void ExpectScreen(const TMemoryDriver& driver, std::string_view picture,
                         std::source_location at = std::source_location::current()) {
  TPoint size = driver.Size();
  ExpectScreen(driver, TRect(0, 0, size.X, size.Y), picture, at);
}
