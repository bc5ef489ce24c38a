/*
 * Finds the byte QWK takes as a line end and words the refusals, counting lines and columns in one
 * place that is carried across both pieces of a split text.
 */
#include "core/text_check.h"

namespace {
void Advance(TTextPlace& Place, std::string_view Text) {
  for (char c : Text) {
    if (c == '\n') {
      ++Place.Line;
      Place.Column = 1;
    } else if (c == '\t') {
      // Columns 1 to 8 all go to 9, and column 9 goes to 17: (9 - 1) / 8 * 8 + 9.
      Place.Column = (Place.Column - 1) / 8 * 8 + 9;
    } else if (c != '\r') {
      ++Place.Column;
    }
  }
}
}  // namespace

TTextPlace PlaceAfter(std::string_view Before) {
  TTextPlace place;
  Advance(place, Before);
  return place;
}

std::optional<TTextPlace> FindQwkLineEnd(std::string_view A, std::string_view B) {
  TTextPlace place;
  for (std::string_view part : {A, B}) {
    size_t at = part.find(QwkLineEndByte);
    // With no match, npos makes substr take the whole part, so the count goes on correctly into
    // the next one.
    Advance(place, part.substr(0, at));
    if (at != std::string_view::npos) return place;
  }
  return std::nullopt;
}

namespace {
const char Why[] =
    " holds the character \xE3 (byte 0xE3), which QWK reads as a line end: the board would break the "
    "message there. Nothing was written; change it and send again.";
}

std::string LineEndInTextMessage(TTextPlace Place, std::string_view Where) {
  return "Line " + std::to_string(Place.Line) + ", column " + std::to_string(Place.Column) + " " +
         std::string(Where) + Why;
}

std::string LineEndInFieldMessage(std::string_view Field) { return "The field \"" + std::string(Field) + "\"" + Why; }
