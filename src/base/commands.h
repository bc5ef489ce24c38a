// The framework's own command numbers (numbers below 100 and from 500 up, plus
// dialog-internal ones from 1000). The program's commands live in app/commands.h.
#pragma once

#include <cstdint>

constexpr uint16_t
  cmValid = 0, cmQuit = 1, cmError = 2, cmMenu = 3, cmClose = 4, cmZoom = 5, cmResize = 6,
  cmNext = 7, cmPrev = 8, cmHelp = 9, cmOK = 10, cmCancel = 11, cmYes = 12, cmNo = 13,
  cmDefault = 14,
  cmCut = 20, cmCopy = 21, cmPaste = 22, cmUndo = 23, cmClear = 24, cmTile = 25, cmCascade = 26,
  cmRedo = 27,
  cmNew = 30, cmOpen = 31, cmSave = 32, cmSaveAs = 33, cmSaveAll = 34, cmChangeDir = 35,
  cmDosShell = 36, cmCloseAll = 37,
  // broadcasts
  cmReceivedFocus = 50, cmReleasedFocus = 51, cmCommandSetChanged = 52,
  cmScrollBarChanged = 53, cmScrollBarClicked = 54, cmSelectWindowNum = 55,
  cmListItemSelected = 56, cmRecordHistory = 60, cmUpdateTitle = 61,
  // sent by the program when the terminal must end the run (hang-up, termination)
  cmEmergencySave = 62,
  // delivered by a driver as events of its own: the terminal changed size (lay out again);
  // the terminal was lost or termination asked (save and end)
  cmDriverResized = 63, cmDriverHangup = 64,
  // delivered by a driver: a character was typed that code page 437 lacks (InfoLong: its
  // code point); it is not entered
  cmCharLacking = 65,
  // a bracketed paste: InfoPtr points at its text (see TKeyDecoder::PastedText)
  cmPasteText = 66,
  // editor
  cmFind = 82, cmReplace = 83, cmSearchAgain = 84,
  cmCharLeft = 500, cmCharRight = 501, cmWordLeft = 502, cmWordRight = 503, cmLineStart = 504,
  cmLineEnd = 505, cmLineUp = 506, cmLineDown = 507, cmPageUp = 508, cmPageDown = 509,
  cmTextStart = 510, cmTextEnd = 511, cmNewLine = 512, cmBackSpace = 513, cmDelChar = 514,
  cmDelWord = 515, cmDelStart = 516, cmDelEnd = 517, cmDelLine = 518, cmInsMode = 519,
  cmStartSelect = 520, cmHideSelect = 521, cmIndentMode = 522, cmEndSelect = 523,
  cmSelectAll = 524,
  // file and directory dialogs
  cmFileOpen = 1001, cmFileReplace = 1002, cmFileClear = 1003, cmFileInit = 1004,
  cmChDirButton = 1005, cmRevert = 1006, cmFileFocused = 1007, cmFileDoubleClicked = 1008,
  cmDirSelection = 1009,
  // between the buttons of one dialog: a focused button takes the default role from the
  // bfDefault button and gives it back when it loses the focus
  cmGrabDefault = 1100, cmReleaseDefault = 1101;

// Window numbers
constexpr int wnNoNumber = 0;
