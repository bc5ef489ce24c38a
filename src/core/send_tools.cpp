#include "core/send_tools.h"

#include "qwk/reply_packet.h"
#include "qwk/tool_names.h"

std::string MissingToolText(const std::vector<const char*>& Tools) {
  std::string text, names;
  for (const char* tool : Tools) {
    text += std::string("Required utility ") + tool + " not found.\x0D";
    names += std::string(" ") + tool;
  }
  return text + "On Debian install " + (Tools.size() == 1 ? "it" : "them") + " with:\x0D" + "sudo apt-get install" + names;
}

TResult CheckSendTools() {
  std::vector<const char*> missing;
  if (ArchiverSettings.PkzipPath.empty()) missing.push_back(qwk_tools::ZipProgram);
  if (ArchiverSettings.PkunzipPath.empty()) missing.push_back(qwk_tools::UnzipProgram);
  if (missing.empty()) return TResult::Ok();
  return TResult::Fail(MissingToolText(missing));
}
