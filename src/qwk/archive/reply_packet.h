// The QWK reply packet <QWK name>.REP: a ZIP archive holding the reply file <QWK name>.MSG,
// unpacked with unzip before a message is appended and packed with zip afterwards.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/pstring.h"
#include "base/result.h"

// Command tails: the QWK name goes into both "%s". -C lets unzip find the member whatever
// its case.
inline constexpr char DefaultPackFormat[] = " %s.REP  %s.MSG";
inline constexpr char DefaultUnpackFormat[] = " -oC %s.REP  %s.MSG";

struct TArchiverSettings {
  PString<20> PackFormat;
  PString<20> UnpackFormat;
  // Full paths as found along PATH, never cut (a cut path would run a wrong program or
  // none); empty when the program was not found.
  std::string PkzipPath;
  std::string PkunzipPath;
};

extern TArchiverSettings ArchiverSettings;

// Sets the formats and looks up zip and unzip along PATH. The caller tells the user about
// an empty path.
void InitArchiverSettings();

// Takes <QWK name>.MSG out of an existing packet (unzip), then opens or creates the reply
// file behind its last message. Refuses, before any file is touched, an unsafe QWK name, a
// missing zip, or a missing unzip while a packet
// exists. Each failure says why. Note receives what the open did on its own: a local reply
// file cut short inside its last message put aside first (PutAsideTornTail), a damaged
// local reply file kept aside by the unpack.
TResult OpenReplyPacket(std::string_view QwkName, std::string* Note = nullptr);

// What CloseReplyPacket confirmed besides its result.
struct TCloseNotes {
  // The reply file was flushed and closed: the message stays in it whatever the pack does,
  // and a failure came from the pack step.
  bool ReplyConfirmed = false;
  // The new packet is in place, but this flush after it failed: the message is in the
  // packet, the system could not confirm that it reached the disk.
  std::string Unconfirmed;
};
// Closes the reply file and, when every write succeeded, packs it into <QWK name>.REP.
// Fails when the reply file failed (it is back as it was, nothing packed) or the pack failed
// (the packet is as it was, the message stays in <QWK name>.MSG), with the reason; succeeds
// once the new packet is in place.
TResult CloseReplyPacket(std::string_view QwkName, TCloseNotes* Notes = nullptr);

// Unpacks <QWK name>.MSG from the packet into a scratch directory and then keeps one copy as
// the reply file (see reply_packet.cpp); a local file that already holds exactly the
// packet's copy is kept without running unzip. ReplyName receives the reply file's name.
TResult UnpackReply(std::string_view QwkName, std::string* ReplyName = nullptr, std::string* Note = nullptr);
// Runs zip with the pack tail and checks the packet it made.
TResult PackReply(std::string_view QwkName);
// The file the packet is (its target when it is a symbolic link): a scratch directory for
// PackReplacement is made in its directory.
std::string PacketTarget(std::string_view QwkName);
// Packs a new reply file, Member, a file in the scratch directory Scratch named as the
// packet's member, with the files Extra beside it (further members to replace), into a copy
// of the packet made in Scratch; checks it as PackReply does and puts it in place of the
// packet. The local reply file is not touched. A failure leaves the packet as it was and ends
// its reason with Kept; a failed flush of the directory after the packet is in place goes
// into *Unconfirmed.
TResult PackReplacement(std::string_view QwkName, const std::string& Scratch, const std::string& Member,
                        const std::vector<std::string>& Extra, const std::string& Kept, std::string* Unconfirmed);
