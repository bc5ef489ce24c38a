// What the list keeper's board accepts in an upload, checked on the message as it will be
// written, whichever road it came by: the listing's text, the details, the addressing.
// A refusal names the line or the field and what is wrong; a warning lets the send go on.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "core/conference_details.h"
#include "core/send_options.h"
#include "core/text_check.h"
#include "core/text_spans.h"

// The tags an upload's body is built of; the board's importer splits the message on them, so
// neither the listing nor a field may hold one.
inline constexpr std::string_view BodyMarkers[] = {"#DBMAIL#", "#KORMAIL#", "#DBC#", "#APC#",
                                                   "#TEXT#",   "#DBEND#",   "#DBPOST#"};

// The first marker in Text, or empty.
std::string_view FindMarker(std::string_view Text, size_t* At = nullptr);

// A byte no message text may hold: below 0x20 (but tab, and CR as part of a CR LF line end)
// and 0x7F. Named for the user: "NUL (byte 0x00)", "Ctrl+G (byte 0x07)", "DEL (byte 0x7F)".
bool IsForbiddenControl(unsigned char Byte);
std::string ControlName(unsigned char Byte);

// The listing's text from Start for Length bytes: the QWK line-end byte, a control byte or a
// marker, named by line and column in the whole Text (as the editor's indicator counts).
TResult CheckListingBytes(const TTextSpans& Text, size_t Start, size_t Length);

// A field's value (named as labelled): the QWK line-end byte, a control byte, a marker.
TResult CheckFieldText(std::string_view Name, std::string_view Value);

// The same for each of the listing's six details, named as the dialogs label them (the
// entry date comes from the listing alone).
TResult CheckDetailFields(const TConferenceDetails& Details);

// A conference number from 1 to 9000, digits only.
bool IsConferenceNumber(std::string_view Text);

// A board id: 1 to 8 letters, digits, '_' or '-', starting with a letter (any case: it is
// written in upper case); SYSOP and NETMAIL name no board.
TResult CheckBoardId(std::string_view QwkName);

// Every field that goes into the message: the details, the home board's name and number, the
// user id, the board id, the conference, and the header's To and Subject. Fails naming the
// field as the dialogs label it.
TResult CheckMessageFields(const TConferenceDetails& Details, const TSendOptions& Options, std::string_view To,
                           std::string_view Subject);

// The widest a QWK reader shows a line without wrapping it.
inline constexpr unsigned ReaderColumns = 79;
// The first line of Body (LF line ends) wider than ReaderColumns, with its width; the line
// counts from FirstLine.
struct TLongLine {
  unsigned Line = 0;
  unsigned Columns = 0;
};
std::optional<TLongLine> FindLongLine(const TTextSpans& Body, unsigned FirstLine = 1);
std::string LongLineWarning(const TLongLine& Long);

// The warning for a body equal to the one of queued message Number.
std::string DuplicateWarning(unsigned Number, std::string_view Source);
