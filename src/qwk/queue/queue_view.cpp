/*
 * Builds the queue listing as entries flagged by whether a packet holds them. ReadQueueView
 * prefers the packet, switches to the local file only when that begins with all packed messages
 * and has more, and without a packet relies on the recorded count.
 */
#include "qwk/queue/queue_view.h"

#include "qwk/files/file_names.h"
#include "qwk/archive/pack_record.h"
#include "qwk/queue/queue_list.h"
#include "qwk/record/reply_messages.h"

namespace {
// The views point into Keep, which must outlive them; the reserve keeps its strings from moving as
// they are added, which could leave earlier views dangling.
std::vector<std::string_view> Spans(const std::vector<TQueuedMessage>& Messages, std::vector<std::string>& Keep) {
  std::vector<std::string_view> spans;
  Keep.clear();
  Keep.reserve(Messages.size());
  for (const TQueuedMessage& m : Messages) {
    Keep.push_back(m.Header + m.Text);
    spans.push_back(Keep.back());
  }
  return spans;
}
}  // namespace

TResult ReadQueueView(std::string_view QwkName, TQueueView& View) {
  View = {};
  if (TResult name = CheckQwkName(QwkName); !name) return name;
  auto packet = FindEntry(std::string(QwkName) + ".REP");
  auto local = FindEntry(std::string(QwkName) + ".MSG");
  std::vector<TQueuedMessage> packed, kept;
  if (packet) {
    if (TResult read = ReadQueuedMessages(*packet, packed); !read) return read;
    View.Source = *packet;
    // A local file that holds every packed message and more: a pack failed after them.
    if (local && ReadReplyFile(*local, &kept) && kept.size() > packed.size()) {
      std::vector<std::string> a, b;
      if (MessagesArePrefix(Spans(packed, a), Spans(kept, b))) {
        // With 3 packed and 5 local messages, the first 3 are marked true and the last 2 false.
        for (size_t i = 0; i < kept.size(); ++i) View.Entries.push_back({std::move(kept[i]), i < packed.size()});
        View.Source = *local;
        return TResult::Ok();
      }
    }
    for (TQueuedMessage& m : packed) View.Entries.push_back({std::move(m), true});
    return TResult::Ok();
  }
  if (!local) return TResult::Ok();
  if (TResult read = ReadReplyFile(*local, &kept); !read) return read;
  // No record counts as 0, so no entry is marked as packed.
  View.Source = *local;
  // Without a packet, the pack record tells which went into one (and were uploaded since).
  const uint32_t packedCount = PackedMessageCount(QwkName).value_or(0);
  for (size_t i = 0; i < kept.size(); ++i) View.Entries.push_back({std::move(kept[i]), i < packedCount});
  return TResult::Ok();
}
