/*
 * Builds the whole preview as one string: the fields read, the addressing, the warnings, then the
 * body between two rules. The walks over the body share one pattern: QwkLine takes a position,
 * moves it past the line it returns, and the loop ends when the position reaches the body's size.
 * Lines are counted from 1 in the message text and turned into window lines only where a warning
 * is worded.
 */
#include "mailer/preview_text.h"

#include "mailer/queued_upload.h"
#include "core/text_check.h"

std::vector<TLongLine> LongLines(std::string_view QwkBody) {
  std::vector<TLongLine> out;
  size_t from = 0;
  for (unsigned line = 1; from < QwkBody.size(); ++line) {
    unsigned columns = 0;
    // A tab moves on to the next multiple of 8 and so adds at least one column: from 5 to 8, from
    // 8 to 16.
    for (char c : QwkLine(QwkBody, from)) columns = c == '\t' ? (columns / 8 + 1) * 8 : columns + 1;
    if (columns > PreviewLineLimit) out.push_back({line, columns});
  }
  return out;
}

namespace {
std::string Shown(std::string_view S) {
  std::string out(S);
  // One '?' per control byte keeps the width. The cast matters where char is signed: code page 437
  // letters from 0x80 up would otherwise be negative and count as below 0x20.
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') c = '?';
  return out;
}
std::string Field(const char* Label, std::string_view Value) {
  std::string l(Label);
  l.resize(20, ' ');
  return "  " + l + Shown(Value) + "\n";
}
// A message box's text as lines of at most Width columns behind Indent: its own line breaks
// (0x0D) kept, longer lines broken at blanks, the centring mark (0x03) dropped.
std::string BoxText(std::string_view S, size_t Width, const std::string& Indent) {
  std::string out, line;
  // The first line gets no Indent, as the caller supplies its lead. Line breaks before the first
  // word leave nothing, since out and line are both still empty.
  auto flush = [&] {
    if (!out.empty()) out += "\n" + Indent;
    out += line;
    line.clear();
  };
  std::string word;
  auto place = [&] {
    // The 1 is the blank between words. At Width 74 a line of 70 still takes a word of 3, while a
    // word of 4 starts a new line. A word longer than Width stands uncut on its own line.
    if (!line.empty() && line.size() + 1 + word.size() > Width) flush();
    if (!line.empty()) line += ' ';
    line += word;
    word.clear();
  };
  for (char c : S) {
    if (c == '\x03') continue;
    if (c == ' ' || c == '\x0D') {
      if (!word.empty()) place();
      if (c == '\x0D') flush();
      continue;
    }
    word += c;
  }
  if (!word.empty()) place();
  if (!line.empty()) flush();
  return out;
}
// The line of the message text where the listing's body begins: behind "#TEXT#".
unsigned BodyLineInMessage(std::string_view QwkBody) {
  size_t from = 0;
  for (unsigned line = 1; from < QwkBody.size(); ++line)
    if (QwkLine(QwkBody, from) == "#TEXT#") return line + 1;
  return 0;
}
}  // namespace

std::string PreviewText(const TPreviewInput& In) {
  std::string t = "What F9 would send. Nothing is written; Esc closes this window.\n\n";
  t += "Conference Details, as read from the selection:\n";
  t += Field("Conf. No:", In.Details.ConfNo.View());
  t += Field("Short Name:", In.Details.ShortName.View());
  t += Field("Conference Name:", In.Details.ConfName.View());
  t += Field("Moderator:", In.Details.Moderator.View());
  t += Field("Moderator's BBS:", In.Details.ModeratorBBS.View());
  t += Field("Entry Date:", In.Details.EntryDate.View());
  t += "\nAddressing, as Where to send Message stands now:\n";
  t += Field("Send where:", In.Options.SendWhere == 1 ? "Home BBS (on KORLA)" : "Directly to QUENDRAVIK BBS");
  t += Field("To:", In.To);
  t += Field("From:", In.From);
  t += Field("Subject:", In.Subject);
  t += Field("Home BBS:", In.Options.HomeBBS.View());
  t += Field("BBS Telephone:", In.Options.Telephone.View());
  t += Field("BBS QWK Name:", In.Options.QwkName.View());
  t += Field("BBS Conference #:", In.Options.Conference.View());
  t += Field("Message:", (In.Options.PublicMsg & 1) ? "public" : "private");

  std::vector<std::string> warnings;
  for (const std::string& r : In.Refusals) warnings.push_back(BoxText("F9 refuses this: " + r, 74, "    "));
  const unsigned bodyLine = BodyLineInMessage(In.QwkBody);
  const std::vector<TLongLine> longLines = LongLines(In.QwkBody);
  if (!longLines.empty())
    warnings.push_back("Lines over " + std::to_string(PreviewLineLimit) +
                       " columns, which readers such as MultiMail wrap again at 80:");
  for (const TLongLine& l : longLines) {
    std::string where = "  line " + std::to_string(l.Line) + " of the message";
    if (bodyLine != 0 && l.Line >= bodyLine)
      where += " (line " + std::to_string(In.FirstBodyLine + l.Line - bodyLine) + " of the window)";
    warnings.push_back(where + ": " + std::to_string(l.Columns) + " columns");
  }
  t += "\nWarnings:\n";
  if (warnings.empty()) t += "  none\n";
  for (const std::string& w : warnings) t += "  " + w + "\n";

  // Comes after the warnings, so that the refusals are shown even when no body was built.
  if (In.QwkBody.empty()) return t;
  t += "\nThe message body, " + std::to_string(In.QwkBody.size()) +
       " bytes (each QWK line end, 0xE3, shown as a line break):\n";
  t += std::string(PreviewLineLimit, '-') + "\n";
  size_t from = 0;
  while (from < In.QwkBody.size()) t += Shown(QwkLine(In.QwkBody, from)) + "\n";
  t += std::string(PreviewLineLimit, '-') + "\n";
  return t;
}
