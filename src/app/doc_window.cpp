#include "app/doc_window.h"

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/listing_app.h"

// Where the installed manual lies: relative to the program's own directory (so an
// install tree may be moved or installed under another prefix), and the configured
// directory as a last resort.
#ifndef KORMAIL_DOC_RELDIR
#define KORMAIL_DOC_RELDIR "../share/kormail"
#endif
#ifndef KORMAIL_DOC_DIR
#define KORMAIL_DOC_DIR "/usr/local/share/kormail"
#endif

void TDocWindow::HandleEvent(TEvent& Event) {
  if (Event.What == evKeyDown) {
    uint8_t ch = Event.KeyDown.CharCode();
    uint16_t key = Event.KeyDown.KeyCode;
    if (ch == 0x1B) {
      ClearEvent(Event);
      Message(Desktop, evCommand, cmClose, nullptr);
      return;
    }
    if (ch != 0 || key == kbCtrlDel || key == kbShiftDel || key == kbIns || key == kbDel) {
      ClearEvent(Event);
      return;
    }
  } else if (Event.What == evCommand) {
    uint16_t c = Event.Message.Command;
    // A bracketed paste comes as a command of its own: the text takes none either.
    if ((c >= cmCut && c <= cmClear) || (c >= cmBackSpace && c <= cmDelLine) || c == cmPasteText) {
      ClearEvent(Event);
      return;
    }
  }
  TEditWindow::HandleEvent(Event);
}

namespace {
const char* const DocName = "KORMAIL.HLP";

std::string ProgramDir() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  std::string path(buf, static_cast<size_t>(n));
  return path.substr(0, path.rfind('/') + 1);
}

bool Readable(const std::string& Name) { return access(Name.c_str(), R_OK) == 0; }
}  // namespace

std::string InstalledDocFileName() {
  std::string bin = ProgramDir();
  std::string installed;
  if (!bin.empty())
    installed = std::filesystem::path(bin + KORMAIL_DOC_RELDIR "/" + DocName).lexically_normal().string();
  // Beside the program first: a program run from its build tree finds the copy there.
  for (const std::string& name :
       {bin.empty() ? std::string() : bin + DocName, installed,
        std::string(KORMAIL_DOC_DIR) + "/" + DocName})
    if (!name.empty() && Readable(name)) return name;
  return installed.empty() ? std::string(KORMAIL_DOC_DIR) + "/" + DocName : installed;
}

std::string DocFileName() {
  std::string name = StartDir + DocName;
  if (Readable(name)) return name;
  std::string other = InstalledDocFileName();
  // Missing everywhere: the editor reports it under the name in the start directory.
  return Readable(other) ? other : name;
}

void BrowseDocs() {
  TRect r = Desktop->GetExtent();
  Application->InsertWindow(new TDocWindow(r, DocFileName(), wnNoNumber));
}
