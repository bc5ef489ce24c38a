/*
 * Maps a colour role to a PC attribute byte, with the background in the high digit and the
 * foreground in the low one. The two public functions split the roles between them: WindowColor
 * sends application roles to AppColor, and AppColor answers the remaining roles as a gray window
 * would. The defaults of the two switches call each other, so a new role needs a case in one of
 * them.
 */
#include "tui/palette.h"

namespace {
TAttr WindowTable(TWindowPalette P, TColorRole R) {
  switch (R) {
    // The last value of each choice serves wpGrayWindow: a passive frame is 0x17 in blue, 0x37 in
    // cyan and 0x70 in gray.
    case crFramePassive: return P == wpBlueWindow ? 0x17 : P == wpCyanWindow ? 0x37 : 0x70;
    case crFrameActive: return P == wpBlueWindow ? 0x1F : P == wpCyanWindow ? 0x3F : 0x7F;
    case crFrameIcon: return P == wpBlueWindow ? 0x1A : P == wpCyanWindow ? 0x3A : 0x7A;
    case crScrollBarPage: return P == wpBlueWindow ? 0x31 : P == wpCyanWindow ? 0x31 : 0x71;
    case crScrollBarControls: return P == wpBlueWindow ? 0x31 : P == wpCyanWindow ? 0x31 : 0x71;
    case crScrollerNormal: return P == wpBlueWindow ? 0x1E : P == wpCyanWindow ? 0x30 : 0x70;
    case crScrollerSelected: return P == wpBlueWindow ? 0x71 : P == wpCyanWindow ? 0x3F : 0x2F;
    case crIndicator: return P == wpBlueWindow ? 0x1E : P == wpCyanWindow ? 0x30 : 0x70;
    // From here on the palette no longer matters; dialog controls look the same in every window
    // kind.
    case crStaticText: return 0x70;
    case crLabelNormal: return 0x70;
    case crLabelSelected: return 0x7F;
    case crLabelShortcut: return 0x7E;
    case crButtonNormal: return 0x20;
    case crButtonDefault: return 0x2B;
    case crButtonSelected: return 0x2F;
    case crButtonDisabled: return 0x78;
    case crButtonShortcut: return 0x2E;
    case crButtonShadow: return 0x70;
    case crClusterNormal: return 0x30;
    case crClusterSelected: return 0x3F;
    case crClusterShortcut: return 0x3E;
    case crClusterDisabled: return 0x38;
    case crInputNormal: return 0x1F;
    case crInputSelected: return 0x2F;
    case crInputArrow: return 0x1A;
    case crHistoryArrow: return 0x20;
    case crHistorySides: return 0x72;
    case crListNormal: return 0x30;
    case crListFocused: return 0x2F;
    case crListSelected: return 0x3E;
    case crListDivider: return 0x31;
    case crInfoPane: return 0x30;
    default: return AppColor(R);
  }
}
}  // namespace

TAttr AppColor(TColorRole Role) {
  switch (Role) {
    case crBackground: return 0x71;
    case crMenuNormal: return 0x70;
    case crMenuDisabled: return 0x78;
    case crMenuShortcut: return 0x74;
    case crMenuSelected: return 0x20;
    case crMenuSelDisabled: return 0x28;
    case crMenuSelShortcut: return 0x24;
    default: return WindowTable(wpGrayWindow, Role);
  }
}

TAttr WindowColor(TWindowPalette Palette, TColorRole Role) {
  // Relies on the enum order: crMenuSelShortcut must stay the last application role.
  if (Role <= crMenuSelShortcut) return AppColor(Role);
  return WindowTable(Palette, Role);
}
