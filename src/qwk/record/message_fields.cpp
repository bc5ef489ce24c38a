/*
 * Reads display fields straight from a message's fixed-position header, without checking that date
 * or time make sense.
 */
#include "qwk/record/message_fields.h"

#include "qwk/record/reply_file.h"

namespace {
std::string_view Trimmed(std::string_view S) {
  while (!S.empty() && S.back() == ' ') S.remove_suffix(1);
  while (!S.empty() && S.front() == ' ') S.remove_prefix(1);
  return S;
}
}  // namespace

std::string MessageDateTime(const TQueuedMessage& Message) {
  // A header shorter than one block gives an empty text; the substr calls below rely on this
  // check.
  if (Message.Header.size() < QwkBlockSize) return {};
  const std::string_view h(Message.Header);
  std::string out(Trimmed(h.substr(8, 8)));
  const std::string_view time = Trimmed(h.substr(16, 5));
  // The blank goes in only between two non-empty parts.
  if (!time.empty()) out += (out.empty() ? "" : " ") + std::string(time);
  return out;
}

bool IsPrivateMessage(const TQueuedMessage& Message) {
  return !Message.Header.empty() && (Message.Header[0] == '*' || Message.Header[0] == '+');
}
