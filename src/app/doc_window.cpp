#include "app/doc_window.h"

#include <unistd.h>

#include <string>

#include "app/listing_app.h"

#ifndef KORMAIL_DOC_DIR
#define KORMAIL_DOC_DIR "/usr/local/share/kormail"
#endif

void TDocWindow::HandleEvent(TEvent& event) {
  if (event.What == evKeyDown) {
    uint8_t ch = event.KeyDown.CharCode();
    uint16_t key = event.KeyDown.KeyCode;
    if (ch == 0x1B) {
      ClearEvent(event);
      Message(Desktop, evCommand, cmClose, nullptr);
      return;
    }
    if (ch != 0 || key == kbCtrlDel || key == kbShiftDel || key == kbIns || key == kbDel) {
      ClearEvent(event);
      return;
    }
  } else if (event.What == evCommand) {
    uint16_t c = event.Message.Command;
    if ((c >= cmCut && c <= cmClear) || (c >= cmBackSpace && c <= cmDelLine)) {
      ClearEvent(event);
      return;
    }
  }
  TEditWindow::HandleEvent(event);
}

namespace {
std::string ProgramDir() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  std::string path(buf, static_cast<size_t>(n));
  return path.substr(0, path.rfind('/') + 1);
}
}  // namespace

std::string DocFileName() {
  std::string name = StartDir + "KORMAIL.HLP";
  if (access(name.c_str(), R_OK) == 0) return name;
  for (std::string dir : {ProgramDir(), std::string(KORMAIL_DOC_DIR) + "/"}) {
    if (dir.empty()) continue;
    std::string other = dir + "KORMAIL.HLP";
    if (access(other.c_str(), R_OK) == 0) return other;
  }
  return name;  // missing everywhere: the editor reports it under the expected name
}

void BrowseDocs() {
  TRect r = Desktop->GetExtent();
  Application->InsertWindow(new TDocWindow(r, DocFileName(), wnNoNumber));
}
