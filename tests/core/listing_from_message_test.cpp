// A queued upload turned back into its listing: the scan reads it back to the message's
// details, and F9 on it builds the same message again.
#include "core/listing_from_message.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/listing_body.h"
#include "core/listing_scan.h"
#include "core/message_body.h"
#include "core/text_spans.h"
#include "core_fixture.h"
#include "support/example_listing.h"

namespace {
using namespace core_test;

// The upload message F9 makes of the listing Text (selected whole), with the details the
// dialog may have changed.
std::string Send(const std::string& Text, void (*Edit)(TConferenceDetails&) = nullptr) {
  const TTextSpans spans{Text, {}};
  const TListingScan scan = ScanListing(spans, 0, static_cast<TBufPos>(Text.size()));
  TConferenceDetails details = scan.Details;
  if (Edit) Edit(details);
  const std::string body = Text.substr(scan.BodyStart, scan.BodyEnd - scan.BodyStart);
  std::vector<char> block(BodyBlockSize({{}, body}));
  const uint16_t n = BuildListingBody(details, ExampleOptions(), UploadHeader, {{}, body}, block.data());
  return std::string(block.data(), n);
}

TEST(ListingFromMessage, ReadsBackToTheSameDetailsAndTheSameMessage) {
  const struct {
    const char* Name;
    std::string Listing;
    void (*Edit)(TConferenceDetails&);
    bool SameMessage = false;  // F9 on it, nothing changed, makes the same message again
  } cases[] = {
      {"the example", example::Listing, nullptr, true},
      {"CR LF line ends", ToCrLf(example::Listing), nullptr, true},
      {"moderator changed in the dialog", example::Listing,
       [](TConferenceDetails& D) { D.Moderator = "Bo Berg"; }},
      {"HOST: instead of MODERATOR:", "----\n12 ROSES Roses\n  host: Old Name\nText of the roses.\n----\n",
       [](TConferenceDetails& D) { D.Moderator = "New Name"; }},
      {"no key lines, fields from the dialog", "----\n77 BEES The Bees\nAll about bees and honey.\n----\n",
       [](TConferenceDetails& D) {
         D.Moderator = "Cy Dee";
         D.ModeratorBBS = "Hive BBS";
       }},
      {"a field blanked in the dialog", example::Listing, [](TConferenceDetails& D) { D.ModeratorBBS = ""; }},
      {"no line end behind the last line", "12 ROSES Roses\nMODERATOR: Ro\nText of the roses.", nullptr},
      {"HOST: kept", "----\n12 ROSES Roses\n  host: Old Name\nText of the roses.\n----\n", nullptr, true},
  };
  for (const auto& c : cases) {
    const std::string message = Send(c.Listing, c.Edit);
    auto rebuilt = ListingFromMessage(message);
    ASSERT_TRUE(rebuilt) << c.Name << ": " << rebuilt.Reason();
    EXPECT_TRUE(rebuilt->ReadsBack) << c.Name << ":\n" << rebuilt->Text;
    EXPECT_EQ(rebuilt->HomeBBS, "ZRK") << c.Name;
    EXPECT_EQ(rebuilt->Telephone, ExampleOptions().Telephone.Str()) << c.Name;
    // Where the dialog changed a field, the key line now says what the field says.
    if (!c.SameMessage) continue;
    // A CR of the old line ends was a blank before each 0xE3, which a reader does not show.
    std::string again = Send(rebuilt->Text), want = message;
    std::erase(again, ' ');
    std::erase(want, ' ');
    EXPECT_EQ(again, want) << c.Name << ":\n" << rebuilt->Text;
  }
  auto example = ListingFromMessage(Send(example::Listing));
  ASSERT_TRUE(example);
  EXPECT_EQ(example->Text, std::string(79, '-') + "\n123 GARDEN Garden Talk\n" + example::Body + std::string(79, '-') + "\n");
  EXPECT_EQ(Send(example->Text), Send(example::Listing));
  auto bees = ListingFromMessage(Send(cases[4].Listing, cases[4].Edit));
  ASSERT_TRUE(bees);
  EXPECT_NE(bees->Text.find("77 BEES The Bees\nMODERATOR: Cy Dee\nAT BBS: Hive BBS\nAll about bees"), std::string::npos)
      << bees->Text;
}

TEST(ListingFromMessage, AMessageThatIsNoUploadIsRefused) {
  const struct {
    std::string Body;
    std::string Why;
  } cases[] = {
      {"Hello there\xE3", "its first line is not the upload's tag line"},
      {std::string(UploadHeader) + "#DBC#1.0#APC#12\xE3X\xE3#TEXT#\xE3", "\"#TEXT#\" does not follow the six fields"},
      {std::string(UploadHeader) + "#DBC#1.0#APC#12\xE3" "a\xE3" "b\xE3" "c\xE3" "d\xE3" "e\xE3#TEXT#\xE3text\xE3",
       "it has no \"#DBEND#\" line"},
  };
  for (const auto& c : cases) {
    auto r = ListingFromMessage(c.Body);
    ASSERT_FALSE(r) << c.Body;
    EXPECT_EQ(r.Reason(), "it is no listing upload: " + c.Why);
  }
}

}  // namespace
