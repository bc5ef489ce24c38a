/*
 * Builds the list of queued messages, each flagged by whether it is in the packet. A packet that
 * exists must be readable; the local reply file takes over only when it starts with the packed
 * messages and holds more. Without a packet the local file supplies the list, and with neither
 * file the view stays empty and the call succeeds.
 */
#include "qwk/queue_view.h"

#include "qwk/file_names.h"
#include "qwk/qwk_error.h"
#include "qwk/queue_list.h"
#include "qwk/read_chunks.h"
#include "qwk/reply_messages.h"

namespace {
std::vector<std::string_view> Spans(const std::vector<TQueuedMessage>& Messages, std::vector<std::string>& Keep) {
  std::vector<std::string_view> spans;
  Keep.clear();
  // The views in spans point into Keep's strings; a reallocation would move short strings and
  // leave the views dangling.
  Keep.reserve(Messages.size());
  for (const TQueuedMessage& m : Messages) {
    Keep.push_back(m.Header + m.Text);
    spans.push_back(Keep.back());
  }
  return spans;
}
}  // namespace

bool ReadQueueView(std::string_view QwkName, TQueueView& View) {
  View = {};
  if (!CheckQwkName(QwkName)) return false;
  auto packet = FindEntry(std::string(QwkName) + ".REP");
  auto local = FindEntry(std::string(QwkName) + ".MSG");
  std::vector<TQueuedMessage> packed, kept;
  if (packet) {
    if (!ReadQueuedMessages(*packet, packed)) return false;
    View.Source = *packet;
    // A local file that holds every packed message and more: a pack failed after them.
    if (local && ReadReplyFile(*local, &kept) && kept.size() > packed.size()) {
      std::vector<std::string> a, b;
      if (MessagesArePrefix(Spans(packed, a), Spans(kept, b))) {
        // With 2 packed and 3 kept messages, the first two are flagged true and the third false.
        for (size_t i = 0; i < kept.size(); ++i) View.Entries.push_back({std::move(kept[i]), i < packed.size()});
        View.Source = *local;
        return true;
      }
    }
    for (TQueuedMessage& m : packed) View.Entries.push_back({std::move(m), true});
    return true;
  }
  if (!local) return true;
  if (!ReadReplyFile(*local, &kept)) return false;
  View.Source = *local;
  for (TQueuedMessage& m : kept) View.Entries.push_back({std::move(m), false});
  return true;
}
