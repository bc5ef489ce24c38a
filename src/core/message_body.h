// The body of one QWK message, built in one heap block, and the checks its text passes first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "base/result.h"
#include "core/text_spans.h"

// Room a body builder may use beyond the text: the tags, the largest fields, the line ends,
// the pad and the terminator (379 bytes for the upload), and a little slack.
inline constexpr size_t BodyBlockOverhead = 379 + 16;

// The text's length with every lone LF written as CR LF (a CR LF stays one line end): what
// a message body holds of it, whichever line ends the editor gave the text.
size_t CrLfSize(const TTextSpans& Text);
inline size_t BodyBlockSize(const TTextSpans& Text) { return CrLfSize(Text) + BodyBlockOverhead; }

// Test seam: where a body block comes from (a block from new[], or null when there is no
// memory). Null restores the default.
using TBodyAllocator = char* (*)(size_t Size);
void SetBodyAllocator(TBodyAllocator Allocate);

struct TMessageBody {
  std::unique_ptr<char[]> Block;  // the text, then its pad blanks and a zero
  uint16_t Length = 0;            // of the text
};

// Fills a block with the text: returns the text's length (0xFFFF when longer).
using TBodyBuilder = std::function<uint16_t(char* Block)>;

// A zeroed block of BodyBlockSize(Text) bytes filled by Build. Fails with the text the
// user is shown when there is no memory, or when the body is longer than one QWK message
// holds.
TResultOf<TMessageBody> MakeMessageBody(const TTextSpans& Text, const TBodyBuilder& Build);

// The QWK line-end byte in the text: where it stands.
TResult CheckMessageText(const TTextSpans& Text);
