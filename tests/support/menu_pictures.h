#pragma once

// The box of the standard File menu (StdFileMenuItems) as it drops from the bar, its first
// item selected; a picture for ExpectScreen.
inline constexpr char kStdFileMenuBox[] = R"(
┌─────────────────┐
│ New             │
│ Open...      F3 │
│ Save         F2 │
│ Save as...      │
│ Save all        │
├─────────────────┤
│ Change dir...   │
│ DOS shell       │
│ Exit      Alt+X │
└─────────────────┘)";
