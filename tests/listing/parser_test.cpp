// ParseListing over the core's scan: the editor's selection is narrowed to the body and the
// details reach ListingMailer. The scan's cases are in tests/core/listing_scan_test.cpp.
#include "listing/parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing_fixture.h"
#include "mailer/listing_mailer.h"
#include "support/example_listing.h"

namespace {

// ListingMailer is one global that outlives a test, so its details are copied before each test and
// put back afterwards, even when an assertion fails.
class ParseListingTest : public ::testing::Test {
 protected:
  void SetUp() override { Saved = ListingMailer.Details; }
  void TearDown() override { ListingMailer.Details = Saved; }
  TConferenceDetails Saved;
};

TEST_F(ParseListingTest, NarrowsTheSelectionAndStoresTheDetails) {
  // Known old values in all six fields: one that ParseListing left alone would still read "old" in
  // the comparison below.
  ListingMailer.SetDetails("old", "old", "old", "old", "old", "old");
  TGapBuffer Editor;
  // "Intro" and its CR LF take 7 bytes, so position 9 puts the gap between the dashes of the
  // opening line and the whole body behind it. Narrowing may move neither the gap nor the text.
  LoadMarked(Editor, "Intro\n{----\n" + example::Header + example::Body + "----\n}", 9);
  const std::string TextBefore = Editor.Text();
  ParseListing(Editor);
  EXPECT_EQ(RenderMarked(Editor), "Intro\n----\n" + example::Header + "{" + example::Body + "}----\n");
  EXPECT_EQ(Editor.Text(), TextBefore);
  EXPECT_EQ(Editor.CurPtr, 9u);
  const TConferenceDetails& d = ListingMailer.Details;
  const TListingFields& f = example::Fields;
  EXPECT_EQ((std::vector<std::string>{d.ConfNo.Str(), d.ShortName.Str(), d.ConfName.Str(), d.Moderator.Str(),
                                      d.ModeratorBBS.Str(), d.EntryDate.Str()}),
            (std::vector<std::string>{f.ConfNo, f.ShortName, f.ConfName, f.Moderator, f.ModeratorBBS, f.EntryDate}));
}

TEST_F(ParseListingTest, SetDetailsCutsEachValueToItsField) {
  // 255 characters overfill each of the six fields. d refers to the live record, so the checks
  // after the second SetDetails see the new, empty values.
  const PString<255> Long(std::string(255, 'v'));
  ListingMailer.SetDetails(Long, Long, Long, Long, Long, Long);
  const TConferenceDetails& d = ListingMailer.Details;
  EXPECT_EQ(d.ConfNo.Str(), std::string(4, 'v'));
  EXPECT_EQ(d.ShortName.Str(), std::string(12, 'v'));
  EXPECT_EQ(d.ConfName.Str(), std::string(30, 'v'));
  EXPECT_EQ(d.Moderator.Str(), std::string(25, 'v'));
  EXPECT_EQ(d.ModeratorBBS.Str(), std::string(25, 'v'));
  EXPECT_EQ(d.EntryDate.Str(), std::string(12, 'v'));
  ListingMailer.SetDetails("", "", "", "", "", "");
  EXPECT_EQ(d.ConfNo.Str(), "");
  EXPECT_EQ(d.EntryDate.Str(), "");
}

}  // namespace
