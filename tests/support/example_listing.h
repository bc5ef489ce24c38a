// The example conference listing the tests and benchmarks share, and what it turns into.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Text with each '\n' made a CR LF line end, as the editor's buffer holds it.
inline std::string ToCrLf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

struct TListingFields {
  std::string ConfNo, ShortName, ConfName, Moderator, ModeratorBBS, EntryDate;
};

namespace example {

// The listing's header line and body; every line ends in '\n'.
inline const std::string Header = "123. GARDEN Garden Talk\n";
inline const std::string Body =
    "MODERATOR: Ann Example\n"
    "AT BBS: Example Board\n"
    "Entry Date: 03-15-95\n"
    "Tips on growing vegetables.\n";
// The whole listing from hyphen line to hyphen line.
inline const std::string Listing = "----\n" + Header + Body + "----\n";

// The fields the parser picks out of it.
inline const TListingFields Fields = {"123", "GARDEN", "Garden Talk", "Ann Example", "Example Board",
                                      "03-15-95"};

// The lines of the upload message made from it, the last one naming the home board's phone.
inline std::vector<std::string> UploadLines(std::string_view homePhone) {
  return {"#DBMAIL#KORMAIL# Upload to KORLA Conf List Database#DBC#1.0#APC#123",
          Fields.ShortName,
          Fields.ConfName,
          Fields.Moderator,
          Fields.ModeratorBBS,
          Fields.EntryDate,
          "#TEXT#",
          "MODERATOR: Ann Example",
          "AT BBS: Example Board",
          "Entry Date: 03-15-95",
          "Tips on growing vegetables.",
          "#DBEND#",
          "Posted ZRK@" + std::string(homePhone) + "#DBPOST#"};
}

}  // namespace example
