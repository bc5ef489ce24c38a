// Canonical composition (Unicode NFC, by libutf8proc) before text is mapped to code page 437:
// "e" followed by U+0301 (how some systems and pastes write an accent) becomes U+00E9, which
// code page 437 has.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Whether composition could change Text: it holds a combining mark. Pure ASCII never does.
// (Characters NFC replaces on their own, such as the Ohm sign, stay as they are: code page
// 437 takes only a character that is its glyph, see base/text_encoding.h.)
bool MayCompose(std::string_view Text);
// Text (UTF-8) with each character and the combining marks behind it composed where NFC
// makes of them one character that code page 437 has; a composition code page 437 lacks is
// left undone, so that the letter survives the mapping. None when it is not valid UTF-8 or
// nothing changes.
std::optional<std::string> ComposeAccents(std::string_view Text);
// The character Base followed by the combining Mark composes to, or 0 when they do not
// compose to one character.
char32_t ComposePair(char32_t Base, char32_t Mark);
