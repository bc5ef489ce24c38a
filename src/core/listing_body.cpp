#include "core/listing_body.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "core/board_rules.h"
#include "core/message_body.h"
#include "core/text_check.h"
#include "qwk/record/reply_file.h"
#include "qwk/record/qwk_text.h"

const char UploadHeader[] = "#DBMAIL#KORMAIL# Upload to KORLA Conf List Database";

namespace {
constexpr char LineEnd[] = "\r\n";
constexpr unsigned PadBlanks = 127;

// The most BuildListingBody writes beyond the two blocks: the header and the tags, the six
// fields at full capacity with their line ends, the "Posted" line with the largest home
// board and telephone, the pad and the terminator.
constexpr size_t MaxBodyOverhead =
    (sizeof UploadHeader - 1) + 8 + 5 +
    (4 + 12 + 30 + 25 + 25 + 12) + 6 * 2 +
    6 + 2 + 7 + 2 +
    7 + 20 + 1 + 12 + 8 + 2 +
    PadBlanks + 1;
static_assert(MaxBodyOverhead == 379);
// ToQwkText may need two more bytes behind the text.
static_assert(MaxBodyOverhead + 2 <= BodyBlockOverhead, "the body block must hold every body");

// Appends at most Max characters of S, fewer at a zero byte, to the zero-terminated Body.
void Append(char* Body, const char* S, size_t Max) {
  char* end = Body + std::strlen(Body);
  size_t n = strnlen(S, Max);
  std::memcpy(end, S, n);
  end[n] = '\0';
}
// Appends the text, fewer bytes at a zero byte, to the zero-terminated Body with every LF
// that no CR precedes written as CR LF, so each line ends in a blank and 0xE3 after the QWK
// conversion whatever line ends the text has. Body's last byte is the one before the text.
void AppendCrLf(char* Body, const TTextSpans& Text) {
  char* end = Body + std::strlen(Body);
  char before = end == Body ? '\0' : end[-1];
  for (std::string_view part : {Text.First, Text.Second}) {
    for (char c : part) {
      if (c == '\0') break;
      if (c == '\n' && before != '\r') *end++ = '\r';
      *end++ = before = c;
    }
  }
  *end = '\0';
}
void Append(char* Body, const char* S) { Append(Body, S, std::strlen(S)); }
template <unsigned N>
void Append(char* Body, const PString<N>& S) { Append(Body, S.Chars, S.Len); }
}  // namespace

void AppendField(char* Body, std::string_view Field) {
  Append(Body, Field.data(), Field.size());
  Append(Body, LineEnd);
}

uint16_t BuildListingBody(const TConferenceDetails& Details, const TSendOptions& Options, const char* Header,
                          const TTextSpans& Text, char* Body) {
  Body[0] = '\0';
  if (Header) Append(Body, Header);
  Append(Body, "#DBC#1.0");
  Append(Body, "#APC#");
  AppendField(Body, Details.ConfNo.View());
  AppendField(Body, Details.ShortName.View());
  AppendField(Body, Details.ConfName.View());
  AppendField(Body, Details.Moderator.View());
  AppendField(Body, Details.ModeratorBBS.View());
  AppendField(Body, Details.EntryDate.View());
  Append(Body, "#TEXT#");
  Append(Body, LineEnd);
  AppendCrLf(Body, Text);
  Append(Body, "#DBEND#");
  Append(Body, LineEnd);
  Append(Body, "Posted ");
  Append(Body, Options.HomeBBS);
  Append(Body, "@");
  Append(Body, Options.Telephone);
  Append(Body, "#DBPOST#");
  Append(Body, LineEnd);
  ToQwkText(Body);
  const size_t length = std::strlen(Body);
  std::memset(Body + length, ' ', PadBlanks);
  Body[length + PadBlanks] = '\0';
  return length > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(length);
}

TResult CheckListingBody(const TTextSpans& Text, size_t Start, size_t Length) {
  if (Length <= 10) return TResult::Fail("Not enough data in buffer/ marked.");
  return CheckListingBytes(Text, Start, Length);
}

TResult CheckListingFields(const TConferenceDetails& Details, size_t TextLength) {
  if (TResult details = CheckDetailFields(Details); !details) return details;
  // The tags and line ends around an empty set of fields: the least a body can add to the
  // text (the QWK conversion keeps the text's length).
  static const size_t fixed = [] {
    std::string block(BodyBlockSize(TTextSpans{}), '\0');
    return static_cast<size_t>(BuildListingBody({}, {}, UploadHeader, {}, block.data()));
  }();
  if (fixed + TextLength > QwkMaxBodyLength)
    return TResult::Fail("The message is too long: at most " + std::to_string(QwkMaxBodyLength) +
                         " bytes fit one QWK message. Select less text.");
  return TResult::Ok();
}

TResult CheckListingText(const TConferenceDetails& Details, const TSendOptions& Options, const TTextSpans& Text) {
  // Named as the dialogs label them.
  if (TResult details = CheckDetailFields(Details); !details) return details;
  for (const auto& [name, value] : {std::pair<const char*, std::string_view>{"Home BBS", Options.HomeBBS.View()},
                                    {"BBS Telephone", Options.Telephone.View()}})
    if (TResult field = CheckFieldText(name, value); !field) return field;
  if (TResult lineEnd = CheckMessageText(Text); !lineEnd) return lineEnd;
  return CheckListingBytes(Text, 0, Text.Size());
}
