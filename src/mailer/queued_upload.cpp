#include "mailer/queued_upload.h"

#include "mailer/listing_mailer.h"
#include "mailer/text_check.h"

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
