#include "qwk/reply_rewrite.h"

#include <cerrno>

#include "qwk/file_names.h"
#include "qwk/pack_record.h"
#include "qwk/read_chunks.h"
#include "qwk/reply_file.h"
#include "qwk/reply_messages.h"
#include "qwk/reply_packet.h"
#include "qwk/safe_write.h"
#include "qwk/send_lock.h"

std::string ReplyWithout(std::string_view Bytes, const std::vector<std::string_view>& Messages, size_t Index) {
  std::string out(Bytes.substr(0, QwkBlockSize));
  uint16_t ordinal = 0;
  for (size_t i = 0; i < Messages.size(); ++i) {
    if (i == Index) continue;
    const size_t at = out.size();
    out.append(Messages[i]);
    ++ordinal;
    out[at + 125] = static_cast<char>(ordinal & 0xFF);
    out[at + 126] = static_cast<char>(ordinal >> 8);
  }
  return out;
}

namespace {
// The packet step's words for a failed pack speak of a message kept for the next send;
// after a removal that was undone nothing is kept.
std::string WithoutKeptNote(std::string Why) {
  for (const char* note : {"; the message is kept in ", " The message is kept in "})
    if (size_t at = Why.find(note); at != std::string::npos) Why.erase(at);
  return Why;
}
}  // namespace

TResult RemoveQueuedMessage(std::string_view QwkName, uint32_t Number, std::string_view Expected) {
  if (TResult name = CheckQwkName(QwkName); !name) return name;
  // Not while another copy sends in the directory.
  auto lock = TakeSendLock({});
  if (!lock) return lock.Status();
  const bool packet = FileExists(std::string(QwkName) + ".REP");
  std::string reply;
  if (packet) {
    // The reply file of record comes out of the packet as it does for a send.
    if (ArchiverSettings.PkzipPath.empty())
      return TResult::Fail("zip was not found along PATH at start-up; it is needed to pack " + UpperAscii(QwkName) +
                           ".REP again");
    if (TResult unpacked = UnpackReply(QwkName, &reply); !unpacked) return unpacked;
  } else if (auto local = FindEntry(std::string(QwkName) + ".MSG")) {
    reply = *local;
  } else {
    return TResult::Fail("nothing is queued: there is no " + UpperAscii(QwkName) + ".REP or " + UpperAscii(QwkName) +
                         ".MSG");
  }
  std::string bytes;
  if (!ReadWholeFile(reply, &bytes)) return TResult::Errno("cannot read " + reply, errno);
  std::vector<std::string_view> messages;
  if (TResult split = SplitReplyMessages(bytes, reply, &messages); !split) return split;
  if (Number < 1 || Number > messages.size() || !SameMessage(messages[Number - 1], Expected))
    return TResult::Fail("message " + std::to_string(Number) + " of " + reply +
                         " is no longer the one shown (the queue changed meanwhile); nothing was removed");
  if (TResult written = ReplaceFileSafely(reply, ReplyWithout(bytes, messages, Number - 1)); !written)
    return written;
  if (!packet) return TResult::Ok();
  TResult packed = PackReply(QwkName);
  RecordPackedReply(QwkName, reply);
  if (packed) return packed;
  // Put the reply file back, so that it matches the packet that was left as it was.
  const std::string why = WithoutKeptNote(packed.Reason());
  if (TResult restored = ReplaceFileSafely(reply, bytes); !restored)
    return TResult::Fail(why + "; and " + restored.Reason() + ", so " + reply + " lacks the message while " +
                         UpperAscii(QwkName) + ".REP still holds it");
  return TResult::Fail(why + "; nothing was removed");
}
