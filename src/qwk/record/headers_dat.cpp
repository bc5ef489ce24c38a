/*
 * Copies a sectioned text line by line while renaming or dropping sections by the offset in their
 * names. A section line sets whether the lines after it are dropped, and that holds until the next
 * section line.
 */
#include "qwk/record/headers_dat.h"

#include <cstdio>

namespace {
// The offset a section line "[80]" names (blanks around allowed); false for any other line.
bool SectionOffset(std::string_view Line, uint64_t* Offset, bool* Upper) {
  while (!Line.empty() && (Line.back() == '\n' || Line.back() == '\r' || Line.back() == ' ' || Line.back() == '\t')) Line.remove_suffix(1);
  while (!Line.empty() && (Line.front() == ' ' || Line.front() == '\t')) Line.remove_prefix(1);
  // At most 16 hex digits fit between the brackets, so the 64-bit value cannot overflow.
  if (Line.size() < 3 || Line.front() != '[' || Line.back() != ']' || Line.size() > 2 + 16) return false;
  uint64_t value = 0;
  *Upper = false;
  for (char c : Line.substr(1, Line.size() - 2)) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10, *Upper = true;
    else return false;
    // "[80]" gives 8, then 8 * 16 + 0 = 128, the byte offset of block 1.
    value = value * 16 + static_cast<uint64_t>(digit);
  }
  *Offset = value;
  return true;
}
}  // namespace

std::string MoveHeaderSections(std::string_view Text, const TOffsetMoves& Moves) {
  std::string out;
  out.reserve(Text.size());
  bool dropping = false;
  for (size_t from = 0; from < Text.size();) {
    const size_t nl = Text.find('\n', from);
    const size_t end = nl == std::string_view::npos ? Text.size() : nl + 1;
    const std::string_view line = Text.substr(from, end - from);
    from = end;
    uint64_t offset = 0;
    bool upper = false;
    if (SectionOffset(line, &offset, &upper)) {
      const auto move = Moves.find(offset);
      // Set anew at every section line, so a section that is absent from Moves also ends the
      // dropping.
      dropping = move != Moves.end() && move->second == RemovedOffset;
      if (dropping) continue;
      if (move != Moves.end()) {
        char name[24];
        // Upper case is used only when the old name had an upper-case hex letter; "[180]" moved to
        // 2688 becomes "[a80]".
        std::snprintf(name, sizeof name, upper ? "[%llX]" : "[%llx]", static_cast<unsigned long long>(move->second));
        const size_t open = line.find('['), close = line.rfind(']');
        // Blanks before the bracket and the line end behind it are carried over, so CR LF files
        // keep their line ends.
        out.append(line.substr(0, open));
        out.append(name);
        out.append(line.substr(close + 1));
        continue;
      }
    }
    if (!dropping) out.append(line);
  }
  return out;
}
