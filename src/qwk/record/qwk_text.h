// QWK message text: lines end in 0xE3.
#pragma once

inline constexpr char QwkLineEnd = static_cast<char>(0xE3);

// Replaces every Find by Replacement in the zero-terminated Text.
void ReplaceChar(char* Text, char Find, char Replacement);

// In place: LF becomes 0xE3, CR a blank, and an 0xE3 is appended unless the text already
// ends in one (an empty text becomes the single 0xE3). Text needs room for two more bytes.
char* ToQwkText(char* Text);
