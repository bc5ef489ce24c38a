// Colour pictures: beside a text picture, a grid of the same shape with a letter per cell,
// each letter standing for a colour role of a key; a blank or '.' leaves its cell unchecked.
// The colour each role is expected in is written out here, not asked of the palette, so
// that a changed colour fails the pictures that show it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/screen.h"
#include "tui/palette.h"

// Not a role: the dark cells a window's shadow leaves on what lies under it.
constexpr TColorRole crWindowShadow = static_cast<TColorRole>(crRoleCount);

namespace screen_test {

// A role's attribute in a blue, a cyan and a grey window (indexed by TWindowPalette); the
// application's own roles and the dialog controls' are the same in all three.
struct TRoleColour {
  TColorRole Role;
  const char* Name;
  TAttr In[3];
};

inline constexpr TRoleColour RoleColours[] = {
    {crBackground, "crBackground", {0x71, 0x71, 0x71}},
    {crMenuNormal, "crMenuNormal", {0x70, 0x70, 0x70}},
    {crMenuDisabled, "crMenuDisabled", {0x78, 0x78, 0x78}},
    {crMenuShortcut, "crMenuShortcut", {0x74, 0x74, 0x74}},
    {crMenuSelected, "crMenuSelected", {0x20, 0x20, 0x20}},
    {crMenuSelDisabled, "crMenuSelDisabled", {0x28, 0x28, 0x28}},
    {crMenuSelShortcut, "crMenuSelShortcut", {0x24, 0x24, 0x24}},
    {crFramePassive, "crFramePassive", {0x17, 0x37, 0x70}},
    {crFrameActive, "crFrameActive", {0x1F, 0x3F, 0x7F}},
    {crFrameIcon, "crFrameIcon", {0x1A, 0x3A, 0x7A}},
    {crScrollBarPage, "crScrollBarPage", {0x31, 0x31, 0x71}},
    {crScrollBarControls, "crScrollBarControls", {0x31, 0x31, 0x71}},
    {crScrollerNormal, "crScrollerNormal", {0x1E, 0x30, 0x70}},
    {crScrollerSelected, "crScrollerSelected", {0x71, 0x3F, 0x2F}},
    {crIndicator, "crIndicator", {0x1E, 0x30, 0x70}},
    {crStaticText, "crStaticText", {0x70, 0x70, 0x70}},
    {crLabelNormal, "crLabelNormal", {0x70, 0x70, 0x70}},
    {crLabelSelected, "crLabelSelected", {0x7F, 0x7F, 0x7F}},
    {crLabelShortcut, "crLabelShortcut", {0x7E, 0x7E, 0x7E}},
    {crButtonNormal, "crButtonNormal", {0x20, 0x20, 0x20}},
    {crButtonDefault, "crButtonDefault", {0x2B, 0x2B, 0x2B}},
    {crButtonSelected, "crButtonSelected", {0x2F, 0x2F, 0x2F}},
    {crButtonDisabled, "crButtonDisabled", {0x78, 0x78, 0x78}},
    {crButtonShortcut, "crButtonShortcut", {0x2E, 0x2E, 0x2E}},
    {crButtonShadow, "crButtonShadow", {0x70, 0x70, 0x70}},
    {crClusterNormal, "crClusterNormal", {0x30, 0x30, 0x30}},
    {crClusterSelected, "crClusterSelected", {0x3F, 0x3F, 0x3F}},
    {crClusterShortcut, "crClusterShortcut", {0x3E, 0x3E, 0x3E}},
    {crClusterDisabled, "crClusterDisabled", {0x38, 0x38, 0x38}},
    {crInputNormal, "crInputNormal", {0x1F, 0x1F, 0x1F}},
    {crInputSelected, "crInputSelected", {0x2F, 0x2F, 0x2F}},
    {crInputArrow, "crInputArrow", {0x1A, 0x1A, 0x1A}},
    {crHistoryArrow, "crHistoryArrow", {0x20, 0x20, 0x20}},
    {crHistorySides, "crHistorySides", {0x72, 0x72, 0x72}},
    {crListNormal, "crListNormal", {0x30, 0x30, 0x30}},
    {crListFocused, "crListFocused", {0x2F, 0x2F, 0x2F}},
    {crListSelected, "crListSelected", {0x3E, 0x3E, 0x3E}},
    {crListDivider, "crListDivider", {0x31, 0x31, 0x31}},
    {crInfoPane, "crInfoPane", {0x30, 0x30, 0x30}},
    {crWindowShadow, "window shadow", {0x08, 0x08, 0x08}},
};

constexpr bool EveryRoleInOrder() {
  int i = 0;
  for (const TRoleColour& c : RoleColours)
    if (c.Role != i++) return false;
  return i == crRoleCount + 1;
}
static_assert(EveryRoleInOrder(), "RoleColours lists every role once, in the order of TColorRole");

}  // namespace screen_test

// What the letters of a colour picture stand for: roles as drawn in a window of the palette
// (the application's roles, menus and desktop, look the same under any of them).
struct TColourKey {
  TWindowPalette Palette;
  std::vector<std::pair<char, TColorRole>> Letters;

  const std::pair<char, TColorRole>* Find(char letter) const {
    for (const auto& l : Letters)
      if (l.first == letter) return &l;
    return nullptr;
  }
  TAttr Colour(TColorRole role) const { return screen_test::RoleColours[role].In[Palette]; }
  // The letter shown for a drawn attribute: the expected one when it matches, else the
  // first of the key in that colour, else '?'.
  char LetterOf(TAttr attr, char expected) const {
    if (const auto* e = Find(expected); e && Colour(e->second) == attr) return expected;
    for (const auto& l : Letters)
      if (Colour(l.second) == attr) return l.first;
    return '?';
  }
  std::string Legend() const {
    std::string s;
    for (const auto& [letter, role] : Letters)
      s += std::string("  ") + letter + " " + screen_test::RoleColours[role].Name + " " +
           screen_test::AttrHex(Colour(role)) + "\n";
    return s + "  ? a colour not in the key\n";
  }
};

namespace screen_test {

inline bool Unchecked(char c) { return c == ' ' || c == '.'; }

// What is wrong with the picture itself: its shape against the area, letters the key lacks.
inline std::string PictureFaults(const std::vector<std::string>& want, TRect r, const TColourKey& key) {
  std::string faults;
  for (size_t i = 0; i < key.Letters.size(); ++i)
    if (key.Find(key.Letters[i].first) != &key.Letters[i])
      faults += std::string("letter '") + key.Letters[i].first + "' stands for two roles in the key\n";
  if (static_cast<int>(want.size()) != r.B.Y - r.A.Y)
    faults += "the picture has " + std::to_string(want.size()) + " rows, the area " +
              std::to_string(r.B.Y - r.A.Y) + "\n";
  for (size_t i = 0; i < want.size(); ++i) {
    if (static_cast<int>(want[i].size()) > r.B.X - r.A.X)
      faults += "picture row " + std::to_string(r.A.Y + static_cast<int>(i)) + " is wider than the area\n";
    for (char c : want[i])
      if (!Unchecked(c) && !key.Find(c)) faults += std::string("letter '") + c + "' is not in the key\n";
  }
  return faults;
}

// The drawn colours of r in the key's letters, and where they differ from the picture.
struct TColourDiff {
  std::vector<std::string> Drawn;
  std::vector<bool> Differs;  // per row
  std::string Cells;          // the first cells that differ, one line each
  int Wrong = 0;
};

inline TColourDiff DiffColours(const TScreenShot& shot, TRect r, const TColourKey& key,
                               const std::vector<std::string>& want) {
  TColourDiff d;
  for (int y = r.A.Y; y < r.B.Y; ++y) {
    const std::string& w = want[static_cast<size_t>(y - r.A.Y)];
    bool rowOnScreen = y >= 0 && y < static_cast<int>(shot.Attrs.size());
    std::string_view drawn;
    if (rowOnScreen) drawn = shot.Attrs[static_cast<size_t>(y)];
    std::string row;
    bool bad = false;
    for (int x = r.A.X; x < r.B.X; ++x) {
      size_t i = static_cast<size_t>(x - r.A.X);
      char expected = i < w.size() ? w[i] : ' ';
      bool onScreen = x >= 0 && x < static_cast<int>(drawn.size());
      TAttr a = onScreen ? static_cast<TAttr>(drawn[static_cast<size_t>(x)]) : 0;
      row += onScreen ? key.LetterOf(a, expected) : ' ';
      if (Unchecked(expected)) continue;
      TColorRole role = key.Find(expected)->second;
      if (onScreen && a == key.Colour(role)) continue;
      bad = true;
      if (++d.Wrong > 5) continue;
      d.Cells += "  (" + std::to_string(x) + ", " + std::to_string(y) + ") should be " + expected + " " +
                 RoleColours[role].Name + ", is " + (onScreen ? AttrHex(a) : "off the screen") + "\n";
    }
    d.Drawn.push_back(TrimEnd(row));
    d.Differs.push_back(bad);
  }
  return d;
}

}  // namespace screen_test

// Checks the colours of the cells of r against the picture, one letter per cell of r. On a
// mismatch fails at the caller's line, showing both grids ('!' before each row that differs),
// the key and the first cells that differ.
inline void ExpectColours(const TScreenShot& shot, TRect r, const TColourKey& key, std::string_view picture,
                          std::source_location at = std::source_location::current()) {
  using namespace screen_test;
  const int line = static_cast<int>(at.line());
  if (shot.Attrs.empty()) {
    ADD_FAILURE_AT(at.file_name(), line) << "no colours were taken";
    return;
  }
  std::vector<std::string> want = PictureRows(picture);
  if (std::string faults = PictureFaults(want, r, key); !faults.empty()) {
    ADD_FAILURE_AT(at.file_name(), line) << "the colour picture does not fit:\n"
                                         << faults << "key:\n" << key.Legend();
    return;
  }
  TColourDiff diff = DiffColours(shot, r, key, want);
  if (diff.Wrong == 0) return;
  ADD_FAILURE_AT(at.file_name(), line)
      << "colours of screen rows " << r.A.Y << ".." << r.B.Y - 1 << ", columns " << r.A.X << ".." << r.B.X - 1
      << " differ in " << diff.Wrong << " cells\nexpected:\n" << NumberedRows(want, diff.Differs, r.A.Y)
      << "actual:\n" << NumberedRows(diff.Drawn, diff.Differs, r.A.Y) << "key:\n" << key.Legend()
      << "first cells:\n" << diff.Cells;
}

// The text and the colours of r.
inline void ExpectScreen(const TScreenShot& shot, TRect r, std::string_view text, const TColourKey& key,
                         std::string_view colours, std::source_location at = std::source_location::current()) {
  ExpectScreen(shot, r, text, at);
  ExpectColours(shot, r, key, colours, at);
}

// The same on the driver's last flushed screen.
inline void ExpectColours(const TMemoryDriver& driver, TRect r, const TColourKey& key, std::string_view picture,
                          std::source_location at = std::source_location::current()) {
  ExpectColours(Shot(driver), r, key, picture, at);
}
inline void ExpectScreen(const TMemoryDriver& driver, TRect r, std::string_view text, const TColourKey& key,
                         std::string_view colours, std::source_location at = std::source_location::current()) {
  ExpectScreen(Shot(driver), r, text, key, colours, at);
}
