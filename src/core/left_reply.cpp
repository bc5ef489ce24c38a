#include "core/left_reply.h"

#include "qwk/file_names.h"
#include "qwk/queue.h"

std::optional<TLeftReply> FindLeftReply(std::string_view QwkName) {
  const std::string qwkName(QwkName);
  if (!IsSafeQwkName(qwkName) || FileExists(qwkName + ".REP")) return std::nullopt;
  auto reply = FindEntry(qwkName + ".MSG");
  if (!reply) return std::nullopt;
  auto count = CountReplyMessages(*reply);
  if (!count || *count == 0) return std::nullopt;
  return TLeftReply{*reply, *count, UpperAscii(qwkName) + ".REP", FreeBackupName(*reply)};
}

TResultOf<bool> SettleLeftReply(std::string_view QwkName, TLeftReplyQuestion& Question) {
  const auto left = FindLeftReply(QwkName);
  if (!left) return true;
  switch (Question.Ask(*left)) {
    case TLeftReplyAnswer::AddToThem:
      return true;
    case TLeftReplyAnswer::Cancel:
      return false;
    case TLeftReplyAnswer::StartNewPacket:
      break;
  }
  if (TResult moved = MoveAside(left->Reply, left->Backup); !moved)
    return TResult::Fail("Unable to keep " + left->Reply + " as " + left->Backup + "\x0D" + moved.Reason());
  return true;
}
