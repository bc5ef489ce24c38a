// Colour roles. A view asks for a role; the nearest owner that has a palette (a window
// kind, or the application) answers with a PC attribute.
#pragma once

#include <cstdint>

#include "tui/driver/driver.h"

enum TColorRole : uint8_t {
  // Application level (menu bar, menu boxes, status line, desktop)
  crBackground, crMenuNormal, crMenuDisabled, crMenuShortcut, crMenuSelected,
  crMenuSelDisabled, crMenuSelShortcut,
  // Window level
  crFramePassive, crFrameActive, crFrameIcon, crScrollBarPage, crScrollBarControls,
  crScrollerNormal, crScrollerSelected, crIndicator,
  // Dialog controls
  crStaticText, crLabelNormal, crLabelSelected, crLabelShortcut, crButtonNormal,
  crButtonDefault, crButtonSelected, crButtonDisabled, crButtonShortcut, crButtonShadow,
  crClusterNormal, crClusterSelected, crClusterShortcut, crClusterDisabled, crInputNormal,
  crInputSelected, crInputArrow, crHistoryArrow, crHistorySides, crListNormal, crListFocused,
  crListSelected, crListDivider, crInfoPane,
  crRoleCount
};

enum TWindowPalette : uint8_t { wpBlueWindow = 0, wpCyanWindow = 1, wpGrayWindow = 2 };

constexpr TAttr ShadowAttr = 0x08;

TAttr AppColor(TColorRole Role);
TAttr WindowColor(TWindowPalette Palette, TColorRole Role);
