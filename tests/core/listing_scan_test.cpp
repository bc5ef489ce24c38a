/*
 * Checks the scan that splits a selected listing into conference details and body. Each table case
 * is a text with braces at the ends of the selection: it is loaded into a gap buffer, scanned, and
 * rendered again with the braces where the body was found. The scan passes over blank and hyphen
 * lines, takes the next line as the header, and reads key lines until a closing line of hyphens or
 * the end of the selection. The last tests cover a second run, a selection that is too long, and
 * plain spans without a buffer.
 */
#include "core/listing_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing/listing_fixture.h"
#include "support/example_listing.h"

namespace {

using TFields = TListingFields;

// A field that was not found holds one blank, not an empty string. Empty means that the header
// line was read but lacked that part, as "42" gives a number and two empty names.
const TFields Blank = {" ", " ", " ", " ", " ", " "};

void ExpectDetails(const TConferenceDetails& d, const TFields& f) {
  EXPECT_EQ(d.ConfNo.Str(), f.ConfNo);
  EXPECT_EQ(d.ShortName.Str(), f.ShortName);
  EXPECT_EQ(d.ConfName.Str(), f.ConfName);
  EXPECT_EQ(d.Moderator.Str(), f.Moderator);
  EXPECT_EQ(d.ModeratorBBS.Str(), f.ModeratorBBS);
  EXPECT_EQ(d.EntryDate.Str(), f.EntryDate);
}

// Scans the editor's selection and narrows it to the body, as the Write-packet command does.
TConferenceDetails Scan(TGapBuffer& Editor) {
  const TListingScan scan = ScanListing(SpansOf(Editor), Editor.SelStart, Editor.SelEnd);
  // The positions found replace the selection, so RenderMarked can show them and a second Scan
  // starts from the narrowed range.
  Editor.SelStart = scan.BodyStart;
  Editor.SelEnd = scan.BodyEnd;
  return scan.Details;
}

const std::string& Header = example::Header;
const std::string& Body = example::Body;
const TFields& Example = example::Fields;

struct TCase {
  const char* Name;
  std::string In;   // marked editor state before
  std::string Out;  // marked editor state after
  TFields Fields;
};

// Every case is wrapped in text that must not be read: a line before the selection and,
// when the case's text ends with a line end, a key line after it.
const std::string Before = "Intro line\n";
const std::string After = "HOST: Outside\n";

// Adds the surrounding lines to a case's text. The choice looks at c.In even when s is c.Out, so
// that both get the same tail. Behind a text without a line end, After would join the last line:
// "MODERATOR: M" would become "MODERATOR: MHOST: Outside" and spoil the case.
std::string Wrap(const std::string& s, const TCase& c) {
  size_t n = c.In.find_last_not_of("{}");
  bool EndsWithLineEnd = n != std::string::npos && c.In[n] == '\n';
  return Before + s + (EndsWithLineEnd ? After : "");
}

// Some results need a second look. Number, short name, name and entry date keep 4, 12, 30 and 12
// characters, so "=====" becomes "====". What is left of a separator or header line is tried as a
// key too, so "1 A MODERATOR: Bob" gives both a name and a moderator. If that rest is "----", the
// listing closes at the header itself, and the body's end lies before its start: the closing brace
// comes first. A line is read in pieces of 255 characters, so hyphens behind 255 others count as a
// closing line.
const std::vector<TCase> Cases = {
    {"full example from hyphens to hyphens", "{----\n" + Header + Body + "----\n}",
     "----\n" + Header + "{" + Body + "}----\n", Example},
    {"without the hyphen lines", "{" + Header + Body + "}", Header + "{" + Body + "}", Example},
    {"ending at the start of the closing line", "{----\n" + Header + Body + "}----\n",
     "----\n" + Header + "{" + Body + "}----\n", Example},
    {"ending inside the closing line", "{----\n" + Header + Body + "--}--\n",
     "----\n" + Header + "{" + Body + "}----\n", Example},
    {"closing line after blanks, with text behind", "{" + Header + Body + " \t----- end\n}",
     Header + "{" + Body + "} \t----- end\n", Example},
    {"ending inside the header line", "{----\n123. GAR}DEN Garden Talk\nMODERATOR: X\n",
     "----\n123. GAR}DEN Garden Talk\n{MODERATOR: X\n",
     {"123", "GARDEN", "Garden Talk", " ", " ", " "}},
    {"header of periods only", "{...\nMODERATOR: X\n}", "...\n{MODERATOR: X\n}",
     {"", "", "", "X", " ", " "}},
    {"header parts cut to their capacities",
     "{12345. ABCDEFGHIJKLMN  The Conference Name Is Longer Than Thirty\n}",
     "12345. ABCDEFGHIJKLMN  The Conference Name Is Longer Than Thirty\n{}",
     {"1234", "ABCDEFGHIJKL", "The Conference Name Is Longer ", " ", " ", " "}},
    {"conference name keeps its trailing blanks", "{7\tX\t\tName \t\n}", "7\tX\t\tName \t\n{}",
     {"7", "X", "Name \t", " ", " ", " "}},
    {"header without short name", "{42\n}", "42\n{}", {"42", "", "", " ", " ", " "}},
    {"blank lines and indented header", "{\n  \n\t 42.. SN  Name\n  Host:  H  \n}",
     "\n  \n\t 42.. SN  Name\n{  Host:  H  \n}", {"42", "SN", "Name", "H", " ", " "}},
    {"last of MODERATOR and HOST wins", "{1 A N\nmoderator: A\nHOST: B\n}",
     "1 A N\n{moderator: A\nHOST: B\n}", {"1", "A", "N", "B", " ", " "}},
    {"keys in lower case", "{1 A N\nat bbs: b\nentry date: d\nhost: h\n}",
     "1 A N\n{at bbs: b\nentry date: d\nhost: h\n}", {"1", "A", "N", "h", "b", "d"}},
    {"entry date cut to 12", "{1 A N\nEntry Date: 15 January 94\n}",
     "1 A N\n{Entry Date: 15 January 94\n}", {"1", "A", "N", " ", " ", "15 January 9"}},
    {"key line first becomes the header", "{AT BBS: X\nMODERATOR: M\n}",
     "AT BBS: X\n{MODERATOR: M\n}", {"AT", "BBS:", "X", "M", " ", " "}},
    {"only blanks and hyphens", "{\n   \n----\n\t----  \n--------\n}",
     "{\n   \n----\n\t----  \n--------\n}", Blank},
    {"three hyphens are a header", "{---\nMODERATOR: A\n----\n}", "---\n{MODERATOR: A\n}----\n",
     {"---", "", "", "A", " ", " "}},
    {"equals signs are a header", "{=====\n----\n}", "=====\n{}----\n",
     {"====", "", "", " ", " ", " "}},
    {"three hyphens do not close", "{1 A N\n---\nText\n}", "1 A N\n{---\nText\n}",
     {"1", "A", "N", " ", " ", " "}},
    {"AT  BBS: with two blanks is description", "{1 A N\nAT  BBS: X\n}",
     "1 A N\n{AT  BBS: X\n}", {"1", "A", "N", " ", " ", " "}},
    {"key line after the closing line is not read", "{1 A N\n----\nMODERATOR: Late\n}",
     "1 A N\n{}----\nMODERATOR: Late\n", {"1", "A", "N", " ", " ", " "}},
    {"separator rest is tried as a key", "{----MODERATOR: Sep\n1 A N\n}",
     "----MODERATOR: Sep\n1 A N\n{}", {"1", "A", "N", "Sep", " ", " "}},
    {"header rest is tried as a key", "{1 A MODERATOR: Bob\n}", "1 A MODERATOR: Bob\n{}",
     {"1", "A", "MODERATOR: Bob", "Bob", " ", " "}},
    {"header rest of hyphens closes at the header", "{1 A ----\nText\n}",
     "}1 A ----\n{Text\n", {"1", "A", "----", " ", " ", " "}},
    {"pieces of an over-long line are lines of their own",
     "{1 A N\n" + std::string(255, 'x') + "----\n}",
     "1 A N\n{" + std::string(255, 'x') + "}----\n", {"1", "A", "N", " ", " ", " "}},
    {"last line without line end", "{1 A N\nMODERATOR: M}", "1 A N\n{MODERATOR: M}",
     {"1", "A", "N", "M", " ", " "}},
};

TEST(ScanListing, FindsTheBodyAndTheDetails) {
  for (const TCase& c : Cases) {
    const std::string In = Wrap(c.In, c);
    // Loaded only to learn the selection's ends and the text length, from which the gap positions
    // are taken.
    TGapBuffer Probe;
    LoadMarked(Probe, In, 0);
    const TBufPos Sel0 = Probe.SelStart, Sel1 = Probe.SelEnd;
    // The gap before, at the start of, inside, at the end of, and after the selection.
    for (TBufPos Gap : {TBufPos(0), Sel0, TBufPos((Sel0 + Sel1) / 2), Sel1, Probe.BufLen}) {
      SCOPED_TRACE(std::string(c.Name) + ", gap at " + std::to_string(Gap));
      // A fresh buffer for each gap position, because Scan moves the selection.
      TGapBuffer Editor;
      LoadMarked(Editor, In, Gap);
      const TConferenceDetails Details = Scan(Editor);
      // One comparison covers the text and both ends of the selection.
      EXPECT_EQ(RenderMarked(Editor), Wrap(c.Out, c));
      ExpectDetails(Details, c.Fields);
    }
  }
}

TEST(ScanListing, SecondRunTakesTheFirstBodyLineAsHeader) {
  TGapBuffer Editor;
  LoadMarked(Editor, "{----\n" + Header + Body + "----\n}", 0);
  (void)Scan(Editor);
  const TConferenceDetails Details = Scan(Editor);
  EXPECT_EQ(RenderMarked(Editor),
            "----\n" + Header + "MODERATOR: Ann Example\n{AT BBS: Example Board\n"
            "Entry Date: 03-15-95\nTips on growing vegetables.\n}----\n");
  // The selection now starts at "MODERATOR: Ann Example", which is read as a header: the number is
  // cut to "MODE", then come "Ann" and "Example". The key went with the first token, so the
  // moderator stays blank.
  ExpectDetails(Details, {"MODE", "Ann", "Example", " ", "Example Board", "03-15-95"});
}

// A selection reaching past the text (never made by the editor) must still end the scan.
TEST(ScanListing, SelectionPastTheTextEndsAtTheText) {
  TGapBuffer Editor;
  LoadMarked(Editor, "{1 A N\nMODERATOR: M", 3);
  Editor.SelEnd = 60000;
  const TConferenceDetails Details = Scan(Editor);
  // Five characters of header and a line end of two bytes put the body at 7. With no closing line
  // the end stays as it was given.
  EXPECT_EQ(Editor.SelStart, 7);
  EXPECT_EQ(Editor.SelEnd, 60000);
  ExpectDetails(Details, {"1", "A", "N", "M", " ", " "});
}

// Plain spans, no buffer: a line may run across the two spans.
TEST(ScanListing, ReadsALineAcrossTheTwoSpans) {
  const std::string text = "x\r\n7 SHORT Name\r\nMODERATOR: Mo\r\nBody\r\n----\r\n";
  for (size_t split = 0; split <= text.size(); ++split) {
    SCOPED_TRACE(split);
    const TTextSpans spans{std::string_view(text).substr(0, split), std::string_view(text).substr(split)};
    // The scan starts behind "x" and its line end. The splits also fall between CR and LF and at
    // both ends of the text, where one span is empty; the positions returned count through both
    // spans.
    const TListingScan scan = ScanListing(spans, 3, static_cast<TBufPos>(text.size()));
    ExpectDetails(scan.Details, {"7", "SHORT", "Name", "Mo", " ", " "});
    EXPECT_EQ(text.substr(scan.BodyStart, scan.BodyEnd - scan.BodyStart), "MODERATOR: Mo\r\nBody\r\n");
  }
}

}  // namespace
