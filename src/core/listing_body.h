// The upload message of a conference listing: its tagged body, and the check of the fields
// that go into it.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/result.h"
#include "core/conference_details.h"
#include "core/send_options.h"
#include "core/text_spans.h"

// The first line of every upload message begins with this text.
extern const char UploadHeader[];

// Appends the field's characters (up to a zero byte) and CR LF to the zero-terminated text in
// Body.
void AppendField(char* Body, std::string_view Field);

// Writes the upload message into Body, a block of BodyBlockSize(Text) bytes: Header (none
// when null), the tags and the six details, the text, the closing tags with the home board and
// its telephone number, as QWK text (a lone LF in the text counts as CR LF, so every line
// ends in a blank and 0xE3); then 127 pad blanks and a zero. Returns the text's length
// (0xFFFF when longer).
uint16_t BuildListingBody(const TConferenceDetails& Details, const TSendOptions& Options, const char* Header,
                          const TTextSpans& Text, char* Body);

// The refusals of a listing's body before anything is asked: Length bytes of Text from Start.
// 10 bytes or fewer are not enough; a QWK line-end byte, a control byte or a tag marker is
// named by its line and column in the whole Text (as the editor's indicator counts them).
TResult CheckListingBody(const TTextSpans& Text, size_t Start, size_t Length);

// The refusals that the listing alone decides, before anything is asked: the QWK line-end
// byte, a control byte or a tag marker in a detail the parse found (named as the dialog labels it), and a text of TextLength
// bytes (its CrLfSize) that no message holds even with every field empty.
TResult CheckListingFields(const TConferenceDetails& Details, size_t TextLength);

// The QWK line-end byte, a control byte or a tag marker in a detail, the home board's name or
// number (named as the dialogs label them), or else in the text.
TResult CheckListingText(const TConferenceDetails& Details, const TSendOptions& Options, const TTextSpans& Text);
