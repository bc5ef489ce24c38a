// MessageBox: a small modal dialog with a text and up to four buttons; returns the
// command of the button that ended it (cmCancel also for Esc or when it cannot run).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/geometry.h"

class TDialog;

// Kinds (titles "Warning", "Error", "Information", "Confirm")
constexpr uint16_t mfWarning = 0x0000, mfError = 0x0001, mfInformation = 0x0002,
                   mfConfirmation = 0x0003;
// Buttons, in this order from left to right
constexpr uint16_t mfYesButton = 0x0100, mfNoButton = 0x0200, mfOKButton = 0x0400,
                   mfCancelButton = 0x0800;
constexpr uint16_t mfYesNoCancel = mfYesButton | mfNoButton | mfCancelButton,
                   mfOKCancel = mfOKButton | mfCancelButton;

// Centred on the desktop; 40 by 9 unless the text or the buttons need more room.
uint16_t MessageBox(std::string_view msg, uint16_t options);
uint16_t MessageBox(uint16_t options, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// In the given rectangle (relative to the desktop).
uint16_t MessageBoxRect(const TRect& r, std::string_view msg, uint16_t options);

// The parts, for callers that run the box themselves.
// The size a box needs for the text and buttons, at most room (the desktop's size).
TPoint MessageBoxSize(std::string_view msg, uint16_t options, TPoint room);
// The dialog (title, text, buttons, first button focused), not yet run.
TDialog* MakeMessageBox(const TRect& r, std::string_view msg, uint16_t options);
