/*
 * Rebuilds an editable listing from the text of a queued upload message. ListingFromMessage splits
 * the message into lines, checks its framing tags, copies the six fields and assembles header and
 * body between two lines of hyphens. It runs ScanListing over that text, compares what the key
 * lines yield with the fields, and patches the body where they disagree. A second scan sets
 * ReadsBack, so a text that does not scan back to the fields is still returned, with the flag
 * false.
 */
#include "core/listing_from_message.h"

#include <vector>

#include "core/listing_body.h"
#include "core/listing_scan.h"
#include "core/queued_listings.h"
#include "core/text_spans.h"

namespace {
// The message's lines (each without its 0xE3 and the blank a CR became).
std::vector<std::string> Lines(std::string_view Body) {
  std::vector<std::string> lines;
  // QwkLine moves from past the line it returns, which is what ends the loop. A line end at the
  // very end of Body adds no empty line.
  for (size_t from = 0; from < Body.size();) lines.emplace_back(QwkLine(Body, from));
  return lines;
}

std::string_view Trim(std::string_view S) {
  while (!S.empty() && (S.front() == ' ' || S.front() == '\t')) S.remove_prefix(1);
  while (!S.empty() && (S.back() == ' ' || S.back() == '\t')) S.remove_suffix(1);
  return S;
}

bool StartsNoCase(std::string_view S, std::string_view Key) {
  if (S.size() < Key.size()) return false;
  for (size_t i = 0; i < Key.size(); ++i) {
    char a = S[i], b = Key[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
    if (a != b) return false;
  }
  return true;
}

// The key a body line begins with, as the scan tries them (one key a line), or empty.
std::string_view KeyOf(std::string_view Line) {
  Line = Trim(Line);
  // These are the keys of ScanListing's table in the same order. The two lists have to stay in
  // step, or the line rewritten below is not the one the scan reads.
  for (std::string_view key : {"MODERATOR:", "HOST:", "AT BBS:", "Entry Date:"})
    if (StartsNoCase(Line, key)) return key;
  return {};
}

TConferenceDetails Scan(const std::string& Text) {
  const TTextSpans spans{Text, {}};
  return ScanListing(spans, 0, static_cast<TBufPos>(Text.size())).Details;
}

std::string Joined(const std::string& Header, const std::vector<std::string>& Body) {
  // ScanListing takes a line starting with four hyphens as a separator: ahead of the header it is
  // passed over, behind it the line ends the body.
  const std::string rule(79, '-');
  std::string t = rule + "\n" + Header + "\n";
  for (const std::string& l : Body) t += l + "\n";
  return t + rule + "\n";
}
}  // namespace

bool SameDetails(const TConferenceDetails& A, const TConferenceDetails& B) {
  // ScanListing gives a single blank for a detail the listing lacks; trimming makes that equal to
  // an empty field.
  return Trim(A.ConfNo.View()) == Trim(B.ConfNo.View()) && Trim(A.ShortName.View()) == Trim(B.ShortName.View()) &&
         Trim(A.ConfName.View()) == Trim(B.ConfName.View()) && Trim(A.Moderator.View()) == Trim(B.Moderator.View()) &&
         Trim(A.ModeratorBBS.View()) == Trim(B.ModeratorBBS.View()) &&
         Trim(A.EntryDate.View()) == Trim(B.EntryDate.View());
}

TResultOf<TListingFromMessage> ListingFromMessage(std::string_view QwkBody) {
  const std::vector<std::string> lines = Lines(QwkBody);
  const std::string_view tag = "#DBC#1.0#APC#";
  // rfind with position 0 tests only for a prefix; the tag may stand anywhere in the first line.
  if (lines.empty() || lines[0].rfind(UploadHeader, 0) != 0 || lines[0].find(tag) == std::string::npos)
    return TResult::Fail("it is no listing upload: its first line is not the upload's tag line");
  size_t text = 0;
  while (text < lines.size() && lines[text] != "#TEXT#") ++text;
  if (text != 6) return TResult::Fail("it is no listing upload: \"#TEXT#\" does not follow the six fields");
  size_t end = text + 1;
  std::vector<std::string> body;
  for (; end < lines.size(); ++end) {
    const std::string& l = lines[end];
    if (l == "#DBEND#") break;
    // A body without a line end at its end runs into the closing tag.
    if (l.size() > 7 && l.compare(l.size() - 7, 7, "#DBEND#") == 0) {
      body.push_back(l.substr(0, l.size() - 7));
      break;
    }
    body.push_back(l);
  }
  if (end == lines.size()) return TResult::Fail("it is no listing upload: it has no \"#DBEND#\" line");

  TListingFromMessage out;
  TConferenceDetails& d = out.Details;
  d.ConfNo = lines[0].substr(lines[0].find(tag) + tag.size());
  d.ShortName = lines[1];
  d.ConfName = lines[2];
  d.Moderator = lines[3];
  d.ModeratorBBS = lines[4];
  d.EntryDate = lines[5];
  if (end + 1 < lines.size()) {
    std::string_view posted = lines[end + 1];
    if (posted.rfind("Posted ", 0) == 0) {
      posted.remove_prefix(7);
      if (posted.size() >= 8 && posted.substr(posted.size() - 8) == "#DBPOST#") posted.remove_suffix(8);
      // Splitting at the last '@' lets the board's name contain one: "Posted
      // North@Star@12#DBPOST#" gives "North@Star" and "12". Without an '@' the whole rest is the
      // board and Telephone stays empty.
      const size_t at = posted.rfind('@');
      out.HomeBBS = std::string(posted.substr(0, at));
      if (at != std::string_view::npos) out.Telephone = std::string(posted.substr(at + 1));
    }
  }

  // The scan reads this line back by blanks: first word the number, second the short name, the
  // rest the conference name. The order of the parts therefore matters.
  std::string header(Trim(d.ConfNo.View()));
  for (std::string_view part : {Trim(d.ShortName.View()), Trim(d.ConfName.View())})
    if (!part.empty()) header += " " + std::string(part);

  // Key lines that say what the fields say: the last line of each key (the one the scan
  // keeps) is rewritten when it differs, and a key the body lacks is added behind the header.
  const TConferenceDetails scanned = Scan(Joined(header, body));
  std::vector<std::string> added;
  // Want and Got are views into d and scanned, which both outlive the loop and are not changed in
  // it; only body and added change.
  const struct {
    std::string_view Key, AltKey, Want, Got;
  } keys[] = {
      {"MODERATOR:", "HOST:", Trim(d.Moderator.View()), Trim(scanned.Moderator.View())},
      {"AT BBS:", "", Trim(d.ModeratorBBS.View()), Trim(scanned.ModeratorBBS.View())},
      {"Entry Date:", "", Trim(d.EntryDate.View()), Trim(scanned.EntryDate.View())},
  };
  for (const auto& k : keys) {
    if (k.Want == k.Got) continue;
    size_t last = body.size();
    for (size_t i = 0; i < body.size(); ++i) {
      const std::string_view key = KeyOf(body[i]);
      // KeyOf returns an empty view for a line without a key, so an empty AltKey must be ruled out
      // first or every plain line would match it.
      if (key == k.Key || (!k.AltKey.empty() && key == k.AltKey)) last = i;
    }
    if (last < body.size()) {
      const std::string_view line = body[last];
      const size_t lead = line.find_first_not_of(" \t");
      const std::string_view key = KeyOf(line);
      // Indent and spelling of the key are kept: "  host: Bob" with Want "Ann" has lead 2 and a
      // key of 5, so "  host:" stays and the line becomes "  host: Ann". An empty Want leaves the
      // bare key, which scans as blank.
      body[last] = std::string(line.substr(0, lead + key.size())) + " " + std::string(k.Want);
    } else if (!k.Want.empty()) {
      added.push_back(std::string(k.Key) + " " + std::string(k.Want));
    }
  }
  // Going in front is enough: a key is added only when no body line has it, so no later line
  // overrides the added one.
  body.insert(body.begin(), added.begin(), added.end());
  out.Text = Joined(header, body);
  out.ReadsBack = SameDetails(Scan(out.Text), d);
  return out;
}
