// The listing mailer's remembered addressing: read at start-up, written at each
// confirmation of "Where to send Message".
#include <sys/stat.h>

#include <cstdio>

#include "mailer/listing_mailer.h"
#include "qwk/record/queue.h"
#include "tui/controls/message_box.h"

// Everything kept from an earlier file is cleared before reading. Only a Loaded result changes
// SendOptions; a missing or damaged file leaves the addressing already there.
TSettingsLoad TListingMailer::UseSettingsFile(const std::string& Name, std::string& Why) {
  SettingsName = Name;
  Settings = {};
  RememberedUser = "";
  SettingsDamaged = false;
  if (Name.empty()) return TSettingsLoad::Missing;
  const TSettingsLoad result = ReadSettingsFile(Name, Settings, Why);
  SettingsDamaged = result == TSettingsLoad::Damaged;
  if (result == TSettingsLoad::Loaded) ApplyAddressing(Settings, SendOptions, &RememberedUser);
  return result;
}

bool TListingMailer::RememberAddressing(std::string& Why) {
  if (SettingsName.empty()) return true;
  const bool withUser = RTrimLength(Details.Moderator) == 0;
  StoreAddressing(Settings, SendOptions, withUser);
  if (withUser && RTrimLength(SendOptions.UserID) != 0) RememberedUser = SendOptions.UserID.View().substr(0, RTrimLength(SendOptions.UserID));
  if (SettingsDamaged) {
    // The user may want to see what was wrong with it: kept as settings.damaged, or, when an
    // earlier one is kept there, settings.damaged.1, .2, ...
    const std::string aside = SettingsName + ".damaged";
    struct stat st;
    (void)MoveAside(SettingsName, lstat(aside.c_str(), &st) != 0 ? aside : FreeBackupName(aside));
    SettingsDamaged = false;
  }
  return WriteSettingsFile(SettingsName, Settings, Why);
}

bool TListingMailer::Ask(const char* Text1, uint16_t Len1, const char* Text2, uint16_t Len2) {
  // Nothing is remembered unless both dialogs were confirmed.
  if (!TPacketMailer::Ask(Text1, Len1, Text2, Len2)) return false;
  if (std::string why; !RememberAddressing(why))
    MessageBox("The addressing could not be kept for the next run:\x0D" + why + "\x0D" + "The message is sent all the same.",
               mfWarning | mfOKButton);
  return true;
}
