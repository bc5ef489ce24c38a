// QWK ends a line with the byte 0xE3 (code page 437's pi), so that byte cannot stand in a
// message's text: a board would break the line there. These find it and say where.
#pragma once

#include <optional>
#include <string>
#include <string_view>

inline constexpr char QwkLineEndByte = '\xE3';

struct TTextPlace {
  unsigned Line = 1;    // from 1
  unsigned Column = 1;  // from 1, tabs counted to the next multiple of 8 as the editor shows them
};

// The place of the character that follows Before, lines ending in LF.
TTextPlace PlaceAfter(std::string_view Before);
// The first 0xE3 in A followed by B.
std::optional<TTextPlace> FindQwkLineEnd(std::string_view A, std::string_view B = {});

// The refusals: Where names the text ("of the listing"), Field the field as labelled.
std::string LineEndInTextMessage(TTextPlace Place, std::string_view Where);
std::string LineEndInFieldMessage(std::string_view Field);
