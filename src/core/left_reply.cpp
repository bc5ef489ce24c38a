/*
 * Decides what happens to a reply file whose packet no longer exists before new messages join it.
 * FindLeftReply gathers the facts from disk and the pack record, NeedsQuestion tells whether they
 * settle the matter alone, and SettleLeftReply asks or acts on them. Bytes up to a cut-off are
 * handed to KeepPackedAside, and a failure there stops the send.
 */
#include "core/left_reply.h"

#include <sys/stat.h>

#include "qwk/files/file_names.h"
#include "qwk/archive/pack_record.h"
#include "qwk/record/queue.h"
#include "qwk/queue/reply_backup.h"
#include "qwk/record/torn_tail.h"

namespace {
std::string Messages(uint32_t N) { return std::to_string(N) + (N == 1 ? " message" : " messages"); }
}  // namespace

std::optional<TLeftReply> FindLeftReply(std::string_view QwkName) {
  const std::string qwkName(QwkName);
  if (!IsSafeQwkName(qwkName) || PacketExists(qwkName)) return std::nullopt;
  auto reply = FindEntry(qwkName + ".MSG");
  if (!reply) return std::nullopt;
  auto state = ReadPackState(qwkName);
  // A file cut short inside its last message (a kill in the middle of an append) holds the
  // messages before that one; which of them were packed is not known.
  if (!state)
    if (auto torn = FindTornTail(*reply)) state = TPackState{false, torn->Number - 1, 0, 0};
  struct stat st;
  // A file torn inside message 3 counts 2 messages with Known false; torn inside message 1 it
  // counts none, and no left reply is reported.
  if (!state || state->Messages == 0 || stat(reply->c_str(), &st) != 0) return std::nullopt;
  TLeftReply left{*reply, state->Messages, UpperAscii(qwkName) + ".REP", FreeBackupName(*reply)};
  left.Known = state->Known;
  left.Packed = state->Packed;
  left.PackedBytes = state->PackedBytes;
  left.Size = static_cast<uint64_t>(st.st_size);
  return left;
}

bool NeedsQuestion(const TLeftReply& Left) { return !Left.Known || Left.Packed == Left.Count; }

TResultOf<bool> SettleLeftReply(std::string_view QwkName, TLeftReplyQuestion& Question, std::string* Note) {
  const auto left = FindLeftReply(QwkName);
  if (!left) return true;
  uint64_t keep = left->PackedBytes;
  // This comes before the test for Packed == 0, because a torn file also has Packed 0 but must not
  // be added to unasked.
  if (NeedsQuestion(*left)) {
    switch (Question.Ask(*left)) {
      case TLeftReplyAnswer::AddToThem:
        return true;
      case TLeftReplyAnswer::Cancel:
        return false;
      case TLeftReplyAnswer::StartNewPacket:
        // The cut-off becomes the whole file, since PackedBytes may be 0 when nothing is known.
        keep = left->Size;
        break;
    }
  } else if (left->Packed == 0) {
    return true;  // nothing of it was packed: all of it goes into the new packet
  }
  if (TResult kept = KeepPackedAside(left->Reply, keep, left->Backup); !kept)
    return TResult::Fail("Unable to keep " + left->Reply + " as " + left->Backup + "\x0D" + kept.Reason());
  // With Count 5 and Packed 3, no question was asked, so the note reports 3 messages kept aside
  // and 2 going on.
  if (Note && !NeedsQuestion(*left)) {
    const uint32_t rest = left->Count - left->Packed;
    *Note = left->Reply + ": " + Messages(left->Packed) + " that went" +
            " into a packet (" + left->Packet + " is gone, most likely uploaded) " +
            (left->Packed == 1 ? "is" : "are") + " kept in " + left->Backup + "; " + Messages(rest) +
            " never packed " + (rest == 1 ? "goes" : "go") + " into the new packet.";
  }
  return true;
}
