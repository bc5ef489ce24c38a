// The folder the reply packet lives in (a reader's reply folder, for example MultiMail's
// ~/mmail/up): every file of the queue is named relative to the current directory, so the
// work on the packet runs with that folder as the current directory and goes back after.
// Not set: the current directory, as the user last changed it.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

// An absolute path, or empty for the current directory.
void SetPacketDir(std::string Dir);
const std::string& PacketDir();

// Dir made absolute against the current directory (empty stays empty); a trailing '/' is
// dropped.
std::string AbsoluteDir(std::string_view Dir);
// Fails, naming Dir, when it is not a directory that can be entered.
TResult CheckPacketDir(const std::string& Dir);

// The name a packet gets that does not exist yet: <QWK name>.REP in upper case, as DOS named
// it; in a packet folder in lower case (zrk.rep), as readers on Linux write and look for it.
std::string NewPacketName(std::string_view QwkName);

// While it lives the current directory is the packet folder; then the one before it again.
// A failure to enter the folder is in the result (nothing was changed).
class TInPacketDir {
 public:
  TInPacketDir();
  ~TInPacketDir();
  TInPacketDir(const TInPacketDir&) = delete;
  TInPacketDir& operator=(const TInPacketDir&) = delete;
  explicit operator bool() const { return static_cast<bool>(Entered); }
  const std::string& Reason() const { return Entered.Reason(); }

 private:
  int Before = -1;  // the directory to go back to
  TResult Entered;
};
