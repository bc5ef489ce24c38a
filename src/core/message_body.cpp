/*
 * Allocates and fills the one heap block that holds a message body, and checks a text for the QWK
 * line-end byte. MakeMessageBody sizes the block from the text, zeroes it, lets the caller's
 * builder write into it and then judges the length the builder reports.
 */
#include "core/message_body.h"

#include <algorithm>
#include <new>
#include <string>
#include <string_view>

#include "core/text_check.h"
#include "qwk/record/reply_file.h"

namespace {
char* DefaultAllocate(size_t Size) { return new (std::nothrow) char[Size]; }
TBodyAllocator BodyAllocator = DefaultAllocate;
}  // namespace

size_t CrLfSize(const TTextSpans& Text) {
  size_t size = Text.Size();
  // Kept across both spans, so a CR ending First and an LF starting Second count as one line end.
  // "a\nb\r\n" has 5 bytes and gives 6.
  char before = '\0';
  for (std::string_view part : {Text.First, Text.Second}) {
    for (char c : part) {
      if (c == '\n' && before != '\r') ++size;
      before = c;
    }
  }
  return size;
}

void SetBodyAllocator(TBodyAllocator Allocate) { BodyAllocator = Allocate ? Allocate : DefaultAllocate; }

TResultOf<TMessageBody> MakeMessageBody(const TTextSpans& Text, const TBodyBuilder& Build) {
  const size_t size = BodyBlockSize(Text);
  TMessageBody body;
  body.Block.reset(BodyAllocator(size));
  if (!body.Block) return TResult::Fail("Unable to allocate memory");
  std::fill(body.Block.get(), body.Block.get() + size, '\0');
  body.Length = Build(body.Block.get());
  if (body.Length > QwkMaxBodyLength)
    return TResult::Fail("The message is too long: at most " + std::to_string(QwkMaxBodyLength) +
                         " bytes fit one QWK message. Select less text.");
  return body;
}

TResult CheckMessageText(const TTextSpans& Text) {
  auto place = FindQwkLineEnd(Text.First, Text.Second);
  if (!place) return TResult::Ok();
  return TResult::Fail(LineEndInTextMessage(*place, "of the message text"));
}
