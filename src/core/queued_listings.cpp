/*
 * Reads tagged uploads back out of the reply queue and answers what a send asks about them. The
 * text helpers cut a message into lines and take the conference number and the listing's first
 * line from it. SearchQueued builds on them: it gathers candidate messages, then sorts the kept
 * ones by conference, body and bytes. With a packet the candidates are filtered while reading;
 * without one, the messages that belong to the left reply question are dropped.
 */
#include "core/queued_listings.h"

#include <algorithm>

#include "core/left_reply.h"
#include "core/listing_body.h"
#include "core/text_check.h"
#include "qwk/files/file_names.h"
#include "qwk/queue/queue_search.h"
#include "qwk/queue/queue_view.h"

std::string_view QwkLine(std::string_view Text, size_t& From) {
  if (From >= Text.size()) {
    From = Text.size();
    return {};
  }
  const size_t end = Text.find(QwkLineEndByte, From);
  std::string_view line = Text.substr(From, end == std::string_view::npos ? std::string_view::npos : end - From);
  From = end == std::string_view::npos ? Text.size() : end + 1;
  // The blank goes only in front of a real line end, and only one of them; a last line without a
  // line end keeps its trailing blanks.
  if (end != std::string_view::npos && !line.empty() && line.back() == ' ') line.remove_suffix(1);
  return line;
}

std::string ListedConference(const TQueuedMessage& Message) {
  std::string_view first = Message.FirstLine();
  // A first line shorter than the header text yields a shorter substr, which compares unequal, so
  // no length check is needed.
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
    // Both calls share from: the one that matches the marker leaves it at the next line, which the
    // second call returns. Without a marker the message's first line is used.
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
  // Zeros are stripped from the text instead of converting it, so a long number cannot overflow.
  // One digit is kept, so "000" equals "0"; when either side is not all digits, both are compared
  // as written.
  if (Digits(A) && Digits(B)) {
    while (A.size() > 1 && A.front() == '0') A.remove_prefix(1);
    while (B.size() > 1 && B.front() == '0') B.remove_prefix(1);
  }
  return A == B;
}

uint32_t LeftReplyMessages(std::string_view QwkName) {
  if (PacketExists(QwkName)) return 0;
  const auto left = FindLeftReply(QwkName);
  if (!left) return 0;
  // UINT32_MAX makes the "Number > settled" test in SearchQueued drop every message.
  return left->Known ? left->Packed : UINT32_MAX;
}

TQueuedListing QueuedListingOf(const TQueuedMessage& M, const std::string& Source) {
  return {M.Number, Source, M.Subject(), std::string(LeadLine(M)), M.Header + M.Text};
}

namespace {
bool OfConference(const TQueuedMessage& M, std::string_view ConfNo) {
  // The empty test matters: a message that is no upload would otherwise match a blank ConfNo.
  const std::string listed = ListedConference(M);
  return !listed.empty() && SameListedConference(listed, ConfNo);
}

// Whether the text M begins with (all of it, or the part a search shows) is where Body begins.
bool MayHaveBody(const TQueuedMessage& M, std::string_view Body) {
  if (Body.empty()) return false;
  // Only the overlap is compared, because M may show just the start of its text. A match makes M a
  // candidate; SearchQueued compares the full body later.
  const size_t n = std::min(M.Text.size(), Body.size());
  return M.Text.compare(0, n, Body, 0, n) == 0;
}

// Whether M's header and text are Bytes.
bool IsMessage(const TQueuedMessage& M, std::string_view Bytes) {
  return M.Header.size() + M.Text.size() == Bytes.size() && Bytes.substr(0, M.Header.size()) == M.Header &&
         Bytes.substr(M.Header.size()) == M.Text;
}

// Whether the header and the text Head shows (all of it, or the part a search shows) are
// where Bytes begins.
bool MayBe(const TQueuedMessage& Head, std::string_view Bytes) {
  if (Bytes.empty() || Bytes.substr(0, Head.Header.size()) != Head.Header) return false;
  // The test above has shown that Bytes begins with the header, so this position lies within it.
  const std::string_view text = Bytes.substr(Head.Header.size());
  return text.substr(0, Head.Text.size()) == Head.Text;
}
}  // namespace

TQueueSearch SearchQueued(std::string_view QwkName, std::string_view ConfNo, std::string_view Body,
                          std::string_view Bytes) {
  TQueueSearch found;
  const bool conference = !TrimBlanks(ConfNo).empty();
  std::vector<TQueuedMessage> kept;
  const bool packet = PacketExists(QwkName);
  if (packet) {
    // Read a message at a time, keeping only what is asked about.
    const auto wanted = [&](const TQueuedMessage& Head) {
      // This may accept too much, as Head can be a partial message; the loop over kept decides.
      return (conference && OfConference(Head, ConfNo)) || MayHaveBody(Head, Body) || MayBe(Head, Bytes);
    };
    if (!SearchQueue(QwkName, wanted, &kept, &found.Source)) return {};
  } else {
    // Without a packet, what a packet took is the left reply question's.
    TQueueView view;
    if (!ReadQueueView(QwkName, view)) return {};
    found.Source = view.Source;
    // With settled at 3, messages 4 and up are kept.
    const uint32_t settled = LeftReplyMessages(QwkName);
    for (TQueueEntry& e : view.Entries)
      if (e.Message.Number > settled) kept.push_back(std::move(e.Message));
  }
  for (const TQueuedMessage& m : kept) {
    if (conference && OfConference(m, ConfNo)) found.SameConference.push_back(QueuedListingOf(m, found.Source));
    if (!Body.empty() && m.Body() == Body) found.SameBody.push_back(m.Number);
    // The byte match is looked for only in a packet, and the first one found stands.
    if (packet && !found.SameBytes && !Bytes.empty() && IsMessage(m, Bytes))
      found.SameBytes = QueuedListingOf(m, found.Source);
  }
  return found;
}

std::vector<TQueuedListing> FindQueuedListings(std::string_view QwkName, std::string_view ConfNo) {
  return SearchQueued(QwkName, ConfNo, {}).SameConference;
}

std::string PrintableText(std::string_view Bytes) {
  std::string out(Bytes);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return out;
}
