#include "mailer/queued_upload.h"

#include "mailer/listing_mailer.h"
#include "core/text_check.h"
#include "qwk/file_names.h"
#include "qwk/queue_search.h"
#include "qwk/reply_rewrite.h"

std::string_view QwkLine(std::string_view Text, size_t& From) {
  if (From >= Text.size()) {
    From = Text.size();
    return {};
  }
  const size_t end = Text.find(QwkLineEndByte, From);
  std::string_view line = Text.substr(From, end == std::string_view::npos ? std::string_view::npos : end - From);
  From = end == std::string_view::npos ? Text.size() : end + 1;
  if (end != std::string_view::npos && !line.empty() && line.back() == ' ') line.remove_suffix(1);
  return line;
}

std::string PrintableText(std::string_view Bytes) {
  std::string out(Bytes);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return out;
}

std::string ListedConference(const TQueuedMessage& Message) {
  std::string_view first = Message.FirstLine();
  if (first.substr(0, std::string_view(UploadHeader).size()) != UploadHeader) return {};
  const size_t at = first.find("#APC#");
  if (at == std::string_view::npos) return {};
  std::string_view conf = first.substr(at + 5);
  while (!conf.empty() && conf.back() == ' ') conf.remove_suffix(1);
  while (!conf.empty() && conf.front() == ' ') conf.remove_prefix(1);
  return std::string(conf);
}

std::string_view LeadLine(const TQueuedMessage& Message) {
  std::string_view body = Message.Body();
  if (!ListedConference(Message).empty()) {
    size_t from = 0;
    while (from < body.size())
      if (QwkLine(body, from) == "#TEXT#") return QwkLine(body, from);
  }
  return Message.FirstLine();
}

std::string_view TrimBlanks(std::string_view S) {
  while (!S.empty() && S.front() == ' ') S.remove_prefix(1);
  while (!S.empty() && S.back() == ' ') S.remove_suffix(1);
  return S;
}

namespace {
bool Digits(std::string_view S) {
  return !S.empty() && S.find_first_not_of("0123456789") == std::string_view::npos;
}
}  // namespace

bool SameListedConference(std::string_view A, std::string_view B) {
  A = TrimBlanks(A);
  B = TrimBlanks(B);
  if (Digits(A) && Digits(B)) {
    while (A.size() > 1 && A.front() == '0') A.remove_prefix(1);
    while (B.size() > 1 && B.front() == '0') B.remove_prefix(1);
  }
  return A == B;
}

std::vector<TQueuedListing> FindQueuedListings(std::string_view QwkName, std::string_view ConfNo) {
  std::vector<TQueuedListing> found;
  // Without a packet the reply file is left from an upload, and the send asks about it.
  if (TrimBlanks(ConfNo).empty() || !FileExists(std::string(QwkName) + ".REP")) return found;
  // Read a message at a time, keeping only the uploads for this conference.
  std::vector<TQueuedMessage> kept;
  std::string source;
  const auto forThisConference = [&](const TQueuedMessage& Head) {
    const std::string listed = ListedConference(Head);
    return !listed.empty() && SameListedConference(listed, ConfNo);
  };
  if (!SearchQueue(QwkName, forThisConference, &kept, &source)) return found;
  for (const TQueuedMessage& m : kept)
    found.push_back({m.Number, source, m.Subject(), std::string(LeadLine(m)), m.Header + m.Text});
  return found;
}

std::optional<TQueuedListing> FindQueuedMessage(std::string_view QwkName, std::string_view Bytes) {
  TQueueView view;
  if (!FileExists(std::string(QwkName) + ".REP") || !ReadQueueView(QwkName, view)) return std::nullopt;
  for (const TQueueEntry& e : view.Entries) {
    const TQueuedMessage& m = e.Message;
    if (m.Header.size() + m.Text.size() == Bytes.size() && Bytes.substr(0, m.Header.size()) == m.Header &&
        Bytes.substr(m.Header.size()) == m.Text)
      return TQueuedListing{m.Number, view.Source, m.Subject(), std::string(LeadLine(m)), m.Header + m.Text};
  }
  return std::nullopt;
}

TResult RemoveQueuedListings(std::string_view QwkName, const std::vector<TQueuedListing>& Listings) {
  for (auto it = Listings.rbegin(); it != Listings.rend(); ++it)
    if (TResult removed = RemoveQueuedMessage(QwkName, it->Number, it->Bytes); !removed) return removed;
  return TResult::Ok();
}
