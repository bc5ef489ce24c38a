// Canonical composition (Unicode NFC) of UTF-8 text, before it is mapped to code page 437:
// "e" followed by U+0301 (how some systems and pastes write an accent) becomes U+00E9, which
// code page 437 has. Done by libutf8proc.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Whether NFC could change Text in a way code page 437 sees: it holds a combining mark, or the
// Ohm, Kelvin or Angstrom sign (which NFC replaces by omega, K, A with ring). Pure ASCII never
// does.
bool MayCompose(std::string_view Text);
// Text composed to NFC; none when it is not valid UTF-8 or nothing changes.
std::optional<std::string> ComposeNfc(std::string_view Text);
// The one character NFC makes of Cp (the omega of the Ohm sign), or 0 when it stays as it is.
char32_t ComposedForm(char32_t Cp);
// The character Base followed by the combining Mark composes to, or 0 when they do not
// compose to one character.
char32_t ComposePair(char32_t Base, char32_t Mark);
