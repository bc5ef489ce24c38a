// The settings file that keeps the confirmed addressing across runs.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "mailer/listing_mailer.h"
#include "mailer/remembered_settings.h"
#include "support/files.h"
#include "support/scratch_dir.h"

namespace {

// Writes settings files in a scratch directory, reads them back and checks what reaches the send
// options. StoreAddressing puts options into a TSettingsFile, WriteSettingsFile saves it,
// ReadSettingsFile loads it and ApplyAddressing fills options from it. A read ends as Loaded,
// Missing or Damaged, with the reason or a notice in a string. TListingMailer joins these steps:
// UseSettingsFile comes first and names the file that RememberAddressing later writes. Two tests
// change HOME or XDG_CONFIG_HOME for the whole process and put them back at their end.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Scratch.Make("settings", false);
    // SetUp does not create config/kormail: tests that put a file there by hand make the
    // directories first, while WriteSettingsFile makes them itself.
    Name = Scratch.Str() + "/config/kormail/settings";
  }
  TScratchDir Scratch;
  std::string Name;
};

TSendOptions Changed() {
  TSendOptions o;
  o.SendWhere = 1;
  // The literal is split after \x81 because a hex escape takes in all hex digits that follow, and
  // b and e are hex digits.
  o.HomeBBS = "Night Owl \x81" "ber";  // a CP437 character, UTF-8 in the file
  o.Telephone = "555 123-4567";
  o.UserID = "Bob Sysop";
  o.QwkName = "OWL";
  o.Conference = "42";
  o.PublicMsg = 0;
  return o;
}

TEST_F(SettingsFileTest, WrittenValuesComeBackAndTheFileReadsAsText) {
  TSettingsFile file;
  // StoreAddressing adds its keys to a file object that already holds another one, and that key
  // must survive both the write and the read.
  file.Set("future-key", "kept as it is");
  StoreAddressing(file, Changed(), true);
  std::string why;
  ASSERT_TRUE(WriteSettingsFile(Name, file, why)) << why;
  const std::string text = ReadFile(Name);
  EXPECT_NE(text.find("home-bbs=Night Owl \xC3\xBC" "ber\n"), std::string::npos) << text;
  EXPECT_NE(text.find("send-where=home\n"), std::string::npos) << text;
  EXPECT_NE(text.find("public=no\n"), std::string::npos) << text;
  // Nothing is left behind from the temporary file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Scratch.Str() + "/config/kormail"),
                          std::filesystem::directory_iterator()), 1);

  TSettingsFile back;
  ASSERT_EQ(ReadSettingsFile(Name, back, why), TSettingsLoad::Loaded) << why;
  ASSERT_NE(back.Find("future-key"), nullptr);
  EXPECT_EQ(*back.Find("future-key"), "kept as it is");
  TSendOptions o;
  // The user id comes back through the last argument of ApplyAddressing, so it is checked here and
  // not in o.UserID.
  PString<25> user;
  ApplyAddressing(back, o, &user);
  const TSendOptions want = Changed();
  EXPECT_EQ(o.SendWhere, 1);
  EXPECT_EQ(o.HomeBBS.Str(), want.HomeBBS.Str());
  EXPECT_EQ(o.Telephone.Str(), "555 123-4567");
  EXPECT_EQ(o.QwkName.Str(), "OWL");
  EXPECT_EQ(o.Conference.Str(), "42");
  EXPECT_EQ(o.PublicMsg, 0);
  EXPECT_EQ(user.Str(), "Bob Sysop");
}

TEST_F(SettingsFileTest, NoUserIdUnlessAsked) {
  TSettingsFile file;
  // The last argument decides whether the user id is stored; with false the key is absent, not
  // blank.
  StoreAddressing(file, Changed(), false);
  EXPECT_EQ(file.Find("user-id"), nullptr);
}

TEST_F(SettingsFileTest, MissingFileIsNotDamaged) {
  TSettingsFile file;
  std::string why;
  EXPECT_EQ(ReadSettingsFile(Name, file, why), TSettingsLoad::Missing);
  EXPECT_TRUE(file.Entries.empty());
}

TEST_F(SettingsFileTest, DamagedFilesAreRefusedWhole) {
  const struct {
    std::string Text, Why;
  } cases[] = {
      {"qwk-name=ZRK\ngarbage line\n", "line 2: not of the form key=value"},
      {"telephone=555 1234\n", "telephone is not of the form"},
      {"conference=9001\n", "conference is not a number from 1 to 9000"},
      {"conference=abc\n", "conference is not a number"},
      {"qwk-name=../x\n", "qwk-name is not 1 to 8"},
      {"public=maybe\n", "public is neither yes nor no"},
      {"send-where=\n", "send-where is neither"},
      {"home-bbs=" + std::string(21, 'x') + "\n", "longer than 20"},
      {"user-id=\n", "user-id is blank"},
      {"home-bbs=\xE2\x82\xAC\n", "code page 437 lacks"},  // the euro sign
      {"=x\n", "no key"},
      {"packet-dir=mmail/up\n", "packet-dir is not a path from / or ~/"},
      {std::string("\x00\x01\x02\xFF", 4), "line 1"},
  };
  for (const auto& c : cases) {
    std::filesystem::create_directories(std::filesystem::path(Name).parent_path());
    WriteFile(Name, c.Text);
    TSettingsFile file;
    std::string why;
    EXPECT_EQ(ReadSettingsFile(Name, file, why), TSettingsLoad::Damaged) << c.Text;
    EXPECT_NE(why.find(c.Why), std::string::npos) << c.Text << " -> " << why;
    EXPECT_TRUE(file.Entries.empty()) << c.Text;
  }
}

// A key given again: the later line's value counts, and the notice names both lines; a
// damaged line after it still makes the whole file damaged.
TEST_F(SettingsFileTest, AKeyGivenTwiceTakesTheLaterLineWithANotice) {
  std::filesystem::create_directories(std::filesystem::path(Name).parent_path());
  struct {
    std::string Text;
    TSettingsLoad Load;
    std::string Why;
    const char* Conference;
  } cases[] = {
      {"conference=12\nqwk-name=A\n", TSettingsLoad::Loaded, "", "12"},
      {"# c\nconference=12\nqwk-name=A\nconference=91\n", TSettingsLoad::Loaded,
       "conference: lines 2 and 4; line 4 counts.", "91"},
      {"conference=1\nconference=2\nconference=3\nqwk-name=A\nqwk-name=B\n", TSettingsLoad::Loaded,
       "conference: lines 1 and 2; line 2 counts.\nconference: lines 2 and 3; line 3 counts.\n"
       "qwk-name: lines 4 and 5; line 5 counts.",
       "3"},
      {"conference=12\nconference=99999\n", TSettingsLoad::Damaged, "line 2: conference is not a number", nullptr},
  };
  for (const auto& c : cases) {
    WriteFile(Name, c.Text);
    TSettingsFile file;
    std::string why;
    EXPECT_EQ(ReadSettingsFile(Name, file, why), c.Load) << c.Text;
    EXPECT_EQ(why.substr(0, c.Why.size()), c.Why) << c.Text;
    // A null Conference marks the damaged case, which leaves no value to look up.
    if (c.Conference) {
      ASSERT_NE(file.Find("conference"), nullptr) << c.Text;
      EXPECT_EQ(*file.Find("conference"), c.Conference) << c.Text;
      // Written back, each key once.
      const std::string text = SettingsText(file);
      // The first and the last place of the key are equal only when it occurs once.
      EXPECT_EQ(text.find("conference="), text.rfind("conference=")) << text;
    }
  }
}

TEST_F(SettingsFileTest, CommentsBlanksAndCrLfAreRead) {
  std::filesystem::create_directories(std::filesystem::path(Name).parent_path());
  // The comment and the empty line give no entry, blanks around the key and the value are dropped
  // along with the carriage return, and the last line counts without a newline.
  WriteFile(Name, "# mine\r\n\r\n  qwk-name = OWL \r\nconference=7");
  TSettingsFile file;
  std::string why;
  ASSERT_EQ(ReadSettingsFile(Name, file, why), TSettingsLoad::Loaded) << why;
  ASSERT_EQ(file.Entries.size(), 2u);
  EXPECT_EQ(*file.Find("qwk-name"), "OWL");
  EXPECT_EQ(*file.Find("conference"), "7");
}

TEST_F(SettingsFileTest, UnreadableFileIsDamagedAndAnUnwritableDirectoryFails) {
  std::filesystem::create_directories(Name);  // a directory where the file should be
  TSettingsFile file;
  std::string why;
  EXPECT_EQ(ReadSettingsFile(Name, file, why), TSettingsLoad::Damaged);
  EXPECT_FALSE(why.empty());
  // The directory still stands where the file should go, so the write fails too and puts its own
  // reason in why.
  EXPECT_FALSE(WriteSettingsFile(Name, file, why));
  EXPECT_NE(why.find("cannot write"), std::string::npos) << why;
}

TEST_F(SettingsFileTest, PacketDirFromRootOrHome) {
  const char* oldHome = getenv("HOME");
  // The value is copied because setenv may invalidate the pointer from getenv; afterwards oldHome
  // only tells whether HOME was set.
  const std::string home = oldHome ? oldHome : "";
  setenv("HOME", "/home/ann", 1);
  const struct {
    std::string Value, Dir;
  } cases[] = {{"/srv/up/", "/srv/up"}, {"~/mmail/up", "/home/ann/mmail/up"}, {"/", "/"}};
  // The slash at the end of /srv/up/ is dropped, but the root keeps its only one; ~/ is replaced
  // by the HOME set above.
  for (const auto& c : cases) {
    std::filesystem::create_directories(std::filesystem::path(Name).parent_path());
    WriteFile(Name, "packet-dir=" + c.Value + "\n");
    TSettingsFile file;
    std::string why;
    ASSERT_EQ(ReadSettingsFile(Name, file, why), TSettingsLoad::Loaded) << c.Value << ": " << why;
    EXPECT_EQ(PacketDirSetting(file), c.Dir) << c.Value;
  }
  // Without the key the result is empty, not a default directory.
  EXPECT_EQ(PacketDirSetting(TSettingsFile{}), "");
  if (oldHome) setenv("HOME", home.c_str(), 1);
  else unsetenv("HOME");
}

TEST(SettingsFileName, FollowsXdgThenHome) {
  const char* oldXdg = getenv("XDG_CONFIG_HOME");
  const char* oldHome = getenv("HOME");
  const std::string xdg = oldXdg ? oldXdg : "", home = oldHome ? oldHome : "";
  setenv("XDG_CONFIG_HOME", "/x/conf", 1);
  setenv("HOME", "/home/ann", 1);
  EXPECT_EQ(SettingsFileName(), "/x/conf/kormail/settings");
  setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
  EXPECT_EQ(SettingsFileName(), "/home/ann/.config/kormail/settings");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(SettingsFileName(), "/home/ann/.config/kormail/settings");
  // No else is needed here, since XDG_CONFIG_HOME is already unset at this point; HOME still holds
  // the test's value and needs both branches.
  if (oldXdg) setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
  if (oldHome) setenv("HOME", home.c_str(), 1);
  else unsetenv("HOME");
}

// The mailer's side: what the next run starts from, and the user id only for a listing
// without a moderator.
TEST_F(SettingsFileTest, MailerStartsFromTheFileAndKeepsTheUserOnlyWithoutModerator) {
  TListingMailer m;
  m.SendOptions.QwkName = "ZRK";
  std::string why;
  // A missing file still fixes the name, so RememberAddressing below can create it.
  EXPECT_EQ(m.UseSettingsFile(Name, why), TSettingsLoad::Missing);
  m.SendOptions = Changed();
  m.Details.Moderator = "Ann Example";
  ASSERT_TRUE(m.RememberAddressing(why)) << why;
  EXPECT_EQ(ReadFile(Name).find("user-id"), std::string::npos);
  // A moderator of blanks counts as none, so this time the user id is written.
  m.Details.Moderator = "   ";
  m.SendOptions.UserID = "Carl Nomod";
  ASSERT_TRUE(m.RememberAddressing(why)) << why;
  EXPECT_NE(ReadFile(Name).find("user-id=Carl Nomod\n"), std::string::npos);

  TListingMailer next;
  ASSERT_EQ(next.UseSettingsFile(Name, why), TSettingsLoad::Loaded) << why;
  EXPECT_EQ(next.SendOptions.QwkName.Str(), "OWL");
  EXPECT_EQ(next.SendOptions.SendWhere, 1);
  // A damaged file is moved aside by the next write, not lost.
  WriteFile(Name, "nonsense\n");
  TListingMailer third;
  third.SendOptions.QwkName = "ZRK";
  EXPECT_EQ(third.UseSettingsFile(Name, why), TSettingsLoad::Damaged);
  // A damaged file leaves the options as they were before the call.
  EXPECT_EQ(third.SendOptions.QwkName.Str(), "ZRK");
  ASSERT_TRUE(third.RememberAddressing(why)) << why;
  EXPECT_EQ(ReadFile(Name + ".damaged"), "nonsense\n");
  // A second damaged file keeps the first one's copy: it is numbered.
  WriteFile(Name, "more nonsense\n");
  // A new mailer has to read the file again: it is this Damaged result that makes the next write
  // move the file aside.
  TListingMailer fourth;
  EXPECT_EQ(fourth.UseSettingsFile(Name, why), TSettingsLoad::Damaged);
  ASSERT_TRUE(fourth.RememberAddressing(why)) << why;
  EXPECT_EQ(ReadFile(Name + ".damaged"), "nonsense\n");
  EXPECT_EQ(ReadFile(Name + ".damaged.1"), "more nonsense\n");
}

// What is wrong with a settings file that is no regular file is named as it is, and a FIFO
// is not waited on.
TEST_F(SettingsFileTest, ASettingsFileOfAnotherKindIsNamedForWhatItIs) {
  const struct {
    const char* Kind;
    const char* Says;
  } cases[] = {{"fifo", "it is not a regular file"}, {"device", "it is not a regular file"}, {"dir", "it is a directory"}};
  std::filesystem::create_directories(Scratch.Str() + "/config/kormail");
  for (const auto& c : cases) {
    // Whatever the previous case left is removed first, or mkfifo and the symlink would fail on an
    // existing name. For the symlink only the link goes, not /dev/zero.
    std::filesystem::remove_all(Name);
    if (std::string(c.Kind) == "fifo") {
      ASSERT_EQ(mkfifo(Name.c_str(), 0600), 0);
    }
    if (std::string(c.Kind) == "device") std::filesystem::create_symlink("/dev/zero", Name);
    if (std::string(c.Kind) == "dir") std::filesystem::create_directory(Name);
    TSettingsFile file;
    std::string why;
    // The kind has to be found out before any reading: opening a FIFO for reading normally waits
    // for a writer, and none exists here, while /dev/zero never comes to an end.
    EXPECT_EQ(ReadSettingsFile(Name, file, why), TSettingsLoad::Damaged) << c.Kind;
    EXPECT_EQ(why, c.Says) << c.Kind;
  }
  std::filesystem::remove_all(Name);
}

}  // namespace
