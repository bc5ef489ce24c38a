/*
 * Checks that the zip and unzip programs a send needs have a path set, and words the failure when
 * they do not. CheckSendTools collects the missing names and MissingToolText turns them into the
 * message.
 */
#include "core/send_tools.h"

#include "qwk/files/file_names.h"
#include "qwk/archive/reply_packet.h"
#include "qwk/tools/tool_names.h"

std::string MissingToolText(const std::vector<const char*>& Tools) {
  std::string text, names;
  for (const char* tool : Tools) {
    // One loop fills both strings: a sentence for each tool, and the names for a single install
    // command.
    text += std::string("Required utility ") + tool + " not found.\x0D";
    names += std::string(" ") + tool;
  }
  return text + "On Debian install " + (Tools.size() == 1 ? "it" : "them") + " with:\x0D" + "sudo apt-get install" + names;
}

TResult CheckSendTools(std::string_view QwkName) {
  std::vector<const char*> missing;
  if (ArchiverSettings.PkzipPath.empty()) missing.push_back(qwk_tools::ZipProgram);
  // unzip only takes the reply file out of a packet: without one it is not needed.
  const bool packet = QwkName.empty() || PacketExists(QwkName);
  if (ArchiverSettings.PkunzipPath.empty() && packet) missing.push_back(qwk_tools::UnzipProgram);
  if (missing.empty()) return TResult::Ok();
  return TResult::Fail(MissingToolText(missing));
}
