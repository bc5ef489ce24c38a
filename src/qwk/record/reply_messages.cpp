/*
 * Cuts the bytes of a reply file into messages by following the block count in each header, and
 * compares two such lists by content. SplitReplyMessages hands out views into the caller's buffer,
 * so that buffer must outlive the list. SameMessage brings header fields and text to a common form
 * before comparing them, and FirstDifference and MessagesArePrefix walk two lists with it. Nothing
 * is kept between calls.
 */
#include "qwk/record/reply_messages.h"

#include <cstdint>

#include "qwk/record/reply_file.h"

namespace {
bool IsPad(char C) { return C == ' ' || C == '\0'; }

std::string_view TrimEnd(std::string_view S) {
  while (!S.empty() && IsPad(S.back())) S.remove_suffix(1);
  return S;
}

// The text of a message without what a reader may add or drop at its end: pad, and the
// blanks and line ends (0xE3) of its last lines. MultiMail, for one, writes our last line
// "#DBPOST# \xE3" back as "#DBPOST#\xE3".
std::string_view TrimText(std::string_view S) {
  while (!S.empty() && (IsPad(S.back()) || S.back() == '\xE3')) S.remove_suffix(1);
  return S;
}

std::string_view Trim(std::string_view S) {
  S = TrimEnd(S);
  while (!S.empty() && IsPad(S.front())) S.remove_prefix(1);
  return S;
}

// A number field as its value's digits ("0090" and " 90" read alike, a blank field as 0:
// MultiMail blanks the reference number 0); any other text as it stands without its padding.
std::string_view NumberKey(std::string_view Field) {
  std::string_view s = Trim(Field);
  if (s.empty()) return "0";
  // One character that is no digit makes the whole field text, whose zeros then count: "-5" and
  // "-05" stay different.
  for (char c : s)
    if (c < '0' || c > '9') return s;
  while (s.size() > 1 && s.front() == '0') s.remove_prefix(1);
  return s;
}

std::string_view Field(std::string_view Message, size_t Offset, size_t Width) { return Message.substr(Offset, Width); }

bool IsBreakByte(char C) { return C == ' ' || C == '\xE3'; }
}  // namespace

std::string WithoutLineBreaks(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  for (size_t i = 0; i < Text.size();) {
    if (!IsBreakByte(Text[i])) {
      out += Text[i++];
      continue;
    }
    // The run is measured to its end before anything is written, since a line end may come after
    // its blanks. "a \xE3 b" becomes "a b", while "a  b" keeps both blanks because its run holds
    // no line end.
    size_t end = i;
    bool lineEnd = false;
    while (end < Text.size() && IsBreakByte(Text[end])) lineEnd |= Text[end++] == '\xE3';
    if (lineEnd) out += ' ';
    else out.append(Text.substr(i, end - i));
    i = end;
  }
  return out;
}

long ReadBlockCount(const char* Header, std::string* FieldText) {
  // Header needs at least 122 readable bytes. The field has no terminating zero, so its width
  // bounds the read.
  std::string_view raw(Header + 116, 6);
  while (!raw.empty() && raw.back() == ' ') raw.remove_suffix(1);
  if (FieldText) *FieldText = std::string(raw);
  std::string_view s = raw;
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  if (s.empty()) return -1;
  long n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    // Six digits give at most 999999, so this cannot overflow a long.
    n = n * 10 + (c - '0');
  }
  return n;
}

TResult DamagedBlockCount(const std::string& Name, uint64_t Number, uint64_t Block, const char* Header,
                          uint64_t WholeBlocks) {
  std::string field;
  const long count = ReadBlockCount(Header, &field);
  const std::string where = Name + " is damaged: message " + std::to_string(Number) + " at block " +
                            std::to_string(Block);
  if (count < 0) return TResult::Fail(where + " has no readable block count (\"" + field + "\")");
  if (count == 0) return TResult::Fail(where + " has block count 0");
  return TResult::Fail(where + " has block count " + std::to_string(count) + ", reaching past the end of the file (" +
                       std::to_string(WholeBlocks) + " whole blocks)");
}

TResult SplitReplyMessages(std::string_view File, const std::string& Name, std::vector<std::string_view>* Messages) {
  Messages->clear();
  const size_t wholeBlocks = File.size() / QwkBlockSize;
  size_t block = 1;
  while (block < wholeBlocks) {
    const char* header = File.data() + block * QwkBlockSize;
    const long count = ReadBlockCount(header);
    // A count of 0 would keep the loop at the same block, and a negative one would turn huge in
    // the cast, so both stop first. With 10 whole blocks and a header at block 7, a count of 3
    // fits and 4 fails.
    if (count <= 0 || static_cast<size_t>(count) > wholeBlocks - block)
      return DamagedBlockCount(Name, Messages->size() + 1, block, header, wholeBlocks);
    Messages->push_back(File.substr(block * QwkBlockSize, static_cast<size_t>(count) * QwkBlockSize));
    block += static_cast<size_t>(count);
  }
  return TResult::Ok();
}

bool SameMessage(std::string_view A, std::string_view B) {
  if (A.size() < QwkBlockSize || B.size() < QwkBlockSize) return false;
  struct TField { size_t Offset, Width; bool Number; };
  // Bytes 8 to 20, 96 to 107 and from 116 on are not compared. The block count is among them, as
  // it may change when the text is wrapped anew.
  static constexpr TField fields[] = {
      {0, 1, false},    // status
      {1, 7, true},     // conference
      {21, 25, false},  // To
      {46, 25, false},  // From
      {71, 25, false},  // Subject
      {108, 8, true},   // reference
  };
  for (const TField& f : fields) {
    std::string_view a = Field(A, f.Offset, f.Width), b = Field(B, f.Offset, f.Width);
    if (f.Number ? NumberKey(a) != NumberKey(b) : TrimEnd(a) != TrimEnd(b)) return false;
  }
  const std::string_view a = TrimText(A.substr(QwkBlockSize)), b = TrimText(B.substr(QwkBlockSize));
  return a == b || WithoutLineBreaks(a) == WithoutLineBreaks(b);
}

size_t FirstDifference(const std::vector<std::string_view>& A, const std::vector<std::string_view>& B) {
  size_t i = 0;
  while (i < A.size() && i < B.size() && SameMessage(A[i], B[i])) ++i;
  return i;
}

bool MessagesArePrefix(const std::vector<std::string_view>& A, const std::vector<std::string_view>& B) {
  // An empty A is a prefix of any B.
  return A.size() <= B.size() && FirstDifference(A, B) == A.size();
}
