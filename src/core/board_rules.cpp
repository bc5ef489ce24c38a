/*
 * Decides whether a message may go to a board and words the refusal when it may not. One scan,
 * FindBad, serves header fields and listing text alike; its callers turn what it found into a
 * sentence naming the field or the line and column. The message check gives back the first
 * failure, so the user meets one problem at a time. The last functions refuse nothing: they find
 * or word what merits a warning.
 */
#include "core/board_rules.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "core/queued_listings.h"
#include "qwk/files/file_names.h"

namespace {
constexpr char NothingWritten[] = " Nothing was written; change it and send again.";

std::string PlaceText(TTextPlace Place) {
  return "Line " + std::to_string(Place.Line) + ", column " + std::to_string(Place.Column);
}

// Gives the rest of a sentence, from its leading space on: the caller puts the subject (a field or
// a place) before it and NothingWritten after it. MarkerWhy works the same way.
std::string ControlWhy(unsigned char Byte) {
  return " holds the control character " + ControlName(Byte) +
         (Byte == 0 ? ": a board ends the message's text there and drops the rest."
                    : ": a board passes it on to its readers' terminals, where it acts rather than shows.");
}

std::string MarkerWhy(std::string_view Marker) {
  return " holds " + std::string(Marker) +
         ", one of the tags the board's importer splits an upload on: the board would misread the listing.";
}

// The first byte of Text a message may not hold, with its kind; npos when none. Line ends
// (LF, CR LF) belong to a text of lines, not to a field.
enum class TBadKind { None, LineEnd, Control, Marker };
// At is an offset into the text given to FindBad; Marker is set only with TBadKind::Marker.
struct TBad {
  size_t At = std::string_view::npos;
  TBadKind Kind = TBadKind::None;
  std::string_view Marker;
};
TBad FindBad(std::string_view Text, bool Lines) {
  TBad bad;
  for (size_t i = 0; i < Text.size(); ++i) {
    const auto c = static_cast<unsigned char>(Text[i]);
    if (c == static_cast<unsigned char>(QwkLineEndByte)) {
      bad = {i, TBadKind::LineEnd, {}};
      break;
    }
    // A CR passes only with an LF right behind it: "a\r\nb" is accepted, while in "a\rb" the CR at
    // offset 1 goes on to the control test and is refused.
    if (Lines && (c == '\n' || (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n'))) continue;
    if (IsForbiddenControl(c)) {
      bad = {i, TBadKind::Control, {}};
      break;
    }
  }
  size_t at = 0;
  // The search stops at the bad byte, so a marker found here starts before it and takes its place.
  // With a control at 40, a marker at 10 is reported; with the control at 5, that marker lies
  // outside the cut text and the control stands.
  const std::string_view marker = FindMarker(Text.substr(0, bad.At), &at);
  if (!marker.empty()) bad = {at, TBadKind::Marker, marker};
  return bad;
}

bool InConferenceRange(std::string_view S) { return IsConferenceNumber(TrimBlanks(S)); }
}  // namespace

bool IsConferenceNumber(std::string_view S) {
  // At most four digits keep n at 9999 or less, so it cannot overflow. Leading zeros count toward
  // the four: "0042" is 42 and passes, "00042" does not.
  if (S.empty() || S.size() > 4) return false;
  unsigned n = 0;
  for (char c : S) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<unsigned>(c - '0');
  }
  return n >= 1 && n <= 9000;
}

std::string_view FindMarker(std::string_view Text, size_t* At) {
  size_t best = std::string_view::npos;
  std::string_view found;
  for (std::string_view marker : BodyMarkers) {
    const size_t at = Text.find(marker);
    // find gives npos for an absent marker, which is never below best, so no separate test is
    // needed.
    if (at < best) {
      best = at;
      found = marker;
    }
  }
  if (At) *At = best;
  return found;
}

TResult CheckFieldText(std::string_view Name, std::string_view Value) {
  // Lines is false: a line feed or a CR in a field is refused as a control like the others, while
  // a tab passes.
  const TBad bad = FindBad(Value, false);
  const std::string field = "The field \"" + std::string(Name) + "\"";
  switch (bad.Kind) {
    case TBadKind::None: return TResult::Ok();
    case TBadKind::LineEnd: return TResult::Fail(LineEndInFieldMessage(Name));
    case TBadKind::Control:
      return TResult::Fail(field + ControlWhy(static_cast<unsigned char>(Value[bad.At])) + NothingWritten);
    case TBadKind::Marker: return TResult::Fail(field + MarkerWhy(bad.Marker) + NothingWritten);
  }
  return TResult::Ok();
}

TResult CheckDetailFields(const TConferenceDetails& Details) {
  const std::pair<const char*, std::string_view> fields[] = {
      {"Conf. No", Details.ConfNo.View()},          {"Short Name", Details.ShortName.View()},
      {"Conference Name", Details.ConfName.View()}, {"Moderator", Details.Moderator.View()},
      {"Moderator's BBS", Details.ModeratorBBS.View()}, {"Entry Date", Details.EntryDate.View()},
  };
  for (const auto& [name, value] : fields)
    if (TResult field = CheckFieldText(name, value); !field) return field;
  return TResult::Ok();
}

bool IsForbiddenControl(unsigned char Byte) { return (Byte < 0x20 && Byte != '\t') || Byte == 0x7F; }

std::string ControlName(unsigned char Byte) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "byte 0x%02X", Byte);
  if (Byte == 0) return std::string("NUL (") + hex + ")";
  if (Byte == 0x7F) return std::string("DEL (") + hex + ")";
  // '@' is 0x40, so 0x1B gives '[' and reads "Ctrl+[ (byte 0x1B)". This holds for 0x01 to 0x1F
  // only.
  return std::string("Ctrl+") + static_cast<char>('@' + Byte) + " (" + hex + ")";
}

TResult CheckListingBytes(const TTextSpans& Text, size_t Start, size_t Length) {
  // A range past the end is cut to the text, and an empty one passes.
  const size_t end = std::min(Start + Length, Text.Size());
  if (Start >= end) return TResult::Ok();
  std::string body;
  body.reserve(end - Start);
  for (size_t p = Start; p < end; ++p) body += Text.At(p);
  const TBad bad = FindBad(body, true);
  if (bad.Kind == TBadKind::None) return TResult::Ok();
  std::string before;
  before.reserve(Start + bad.At);
  // bad.At counts from Start, but the user needs the place in the whole text: with Start 100 and
  // bad.At 20, the 120 bytes before the bad one are measured. They are gathered only once
  // something is wrong.
  for (size_t p = 0; p < Start; ++p) before += Text.At(p);
  before.append(body, 0, bad.At);
  const TTextPlace place = PlaceAfter(before);
  switch (bad.Kind) {
    case TBadKind::LineEnd: return TResult::Fail(LineEndInTextMessage(place, "of the listing"));
    case TBadKind::Control:
      return TResult::Fail(PlaceText(place) + " of the listing" +
                           ControlWhy(static_cast<unsigned char>(body[bad.At])) + NothingWritten);
    case TBadKind::Marker: return TResult::Fail(PlaceText(place) + " of the listing" + MarkerWhy(bad.Marker) + NothingWritten);
    case TBadKind::None: break;
  }
  return TResult::Ok();
}

TResult CheckBoardId(std::string_view QwkName) {
  const std::string shown(QwkName);
  // The order of the tests matters: QwkName[0] is read only after IsSafeQwkName has accepted the
  // name.
  if (!IsSafeQwkName(QwkName) || !((QwkName[0] >= 'A' && QwkName[0] <= 'Z') || (QwkName[0] >= 'a' && QwkName[0] <= 'z')))
    return TResult::Fail("The BBS QWK name \"" + shown +
                         "\" is no board's: a board id is 1 to 8 letters, digits, _ or -, starting with a letter.");
  const std::string upper = UpperAscii(QwkName);
  if (upper == "SYSOP" || upper == "NETMAIL")
    return TResult::Fail("The BBS QWK name \"" + shown + "\" is no board's: " + upper +
                         " is a name readers give their own messages, not a board id.");
  return TResult::Ok();
}

TResult CheckMessageFields(const TConferenceDetails& Details, const TSendOptions& Options, std::string_view To,
                           std::string_view Subject) {
  // Named as the dialogs label them.
  if (TResult details = CheckDetailFields(Details); !details) return details;
  const std::pair<const char*, std::string_view> fields[] = {
      {"Home BBS", Options.HomeBBS.View()},    {"BBS Telephone", Options.Telephone.View()},
      {"Your User ID", Options.UserID.View()}, {"To", To},
      {"Subject", Subject},
  };
  for (const auto& [name, value] : fields)
    if (TResult field = CheckFieldText(name, value); !field) return field;
  if (!InConferenceRange(Details.ConfNo.View()))
    return TResult::Fail("Conf. No on ZRK: \"" + std::string(TrimBlanks(Details.ConfNo.View())) +
                         "\" is not a number from 1 to 9000; correct the listing's header line.");
  if (!InConferenceRange(Options.Conference.View()))
    return TResult::Fail("BBS Conference #: \"" + std::string(TrimBlanks(Options.Conference.View())) +
                         "\" is not a number from 1 to 9000.");
  for (char c : Options.HomeBBS.View())
    if (c == '@' || c == '#')
      return TResult::Fail(std::string("The field \"Home BBS\" holds '") + c +
                           "': the board reads the line \"Posted BOARD@NUMBER#DBPOST#\" at that character, so a "
                           "board's name cannot hold it." + NothingWritten);
  if (TrimBlanks(Options.UserID.View()).empty()) return TResult::Fail("Your User ID can not be blank.");
  return CheckBoardId(TrimBlanks(Options.QwkName.View()));
}

// Returns the first line wider than ReaderColumns; one of exactly that width passes. FirstLine is
// the number given to the first line of Body.
std::optional<TLongLine> FindLongLine(const TTextSpans& Body, unsigned FirstLine) {
  unsigned line = FirstLine, column = 0;
  for (size_t p = 0; p < Body.Size(); ++p) {
    const char c = Body.At(p);
    if (c == '\n') {
      if (column > ReaderColumns) return TLongLine{line, column};
      ++line;
      column = 0;
    } else if (c == '\t') {
      // column counts the columns already filled: a tab at 3 gives 3 / 8 * 8 + 8 = 8, one at 8
      // gives 16.
      column = column / 8 * 8 + 8;
    } else if (c != '\r') {
      ++column;
    }
  }
  // The last line may have no line feed to bring it to the test in the loop.
  if (column > ReaderColumns) return TLongLine{line, column};
  return std::nullopt;
}

std::string LongLineWarning(const TLongLine& Long) {
  return "Line " + std::to_string(Long.Line) + " of the listing is " + std::to_string(Long.Columns) +
         " columns wide: a QWK reader shows " + std::to_string(ReaderColumns) +
         " and wraps the rest onto a line of its own.";
}

std::string DuplicateWarning(unsigned Number, std::string_view Source) {
  return "The message is the same as message " + std::to_string(Number) + " queued in " + std::string(Source) +
         ": a board keeps a check sum of every message it took and drops a repeat as a duplicate.";
}
