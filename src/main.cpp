#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/listing_app.h"
#include "app/send_command.h"
#include "base/terminal_text.h"
#include "base/termination.h"
#include "core/settings.h"
#include "mailer/remembered_settings.h"
#include "qwk/archive/control_dat.h"
#include "qwk/files/packet_dir.h"
#include "qwk/queue/queue_list.h"
#include "tui/editor/file_editor.h"
#include "base/text_encoding.h"
#include "tui/driver/curses_driver.h"
#include "tui/driver/program_names.h"

namespace {
// Prints text to standard output; a failed write (a full disk, a closed pipe) is an error.
int Print(const std::string& Text) {
  if (std::fputs(Text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    std::perror("kormail: write error");
    return 1;
  }
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  SetProgramNames({"kormail", "KORMAIL_CLIPBOARD"});
  // A write beyond a file-size limit (ulimit -f) fails with EFBIG and is reported like any
  // other failed write, in every mode, instead of ending the program without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  TCommandLine cl = ParseCommandLine(argc, argv);
  if (cl.PacketDir && (cl.Action == TCommandAction::Run || cl.Action == TCommandAction::List)) {
    const std::string dir = AbsoluteDir(*cl.PacketDir);
    if (TResult usable = CheckPacketDir(dir); !usable) {
      std::fprintf(stderr, "kormail: --packet-dir: %s\n", CleanForTerminal(usable.Reason()).c_str());
      return 2;
    }
    SetPacketDir(dir);
  }
  switch (cl.Action) {
    case TCommandAction::Send: {
      // A send from a script needs no terminal.
      std::setlocale(LC_ALL, "");  // what it prints is in the locale's character set
      // A termination stops a running tool and lets the send put its files back first.
      int status;
      {
        TTerminationSignals signals;
        status = RunSendCommand(cl.Send);
      }
      EndOfTermination();
      return status;
    }
    case TCommandAction::Help: return Print(UsageText());
    case TCommandAction::Version: return Print(VersionText());
    case TCommandAction::Error:
      std::fprintf(stderr, "kormail: %s\n%s", CleanForTerminal(cl.Error).c_str(), UsageHint().c_str());
      return 2;
    case TCommandAction::List: {
      std::setlocale(LC_ALL, "");  // the listing is printed in the locale's character set
      // Strings rather than the C++ streams, whose locales would be set up at every start
      // and cost start-up time and resident memory.
      // Each message is written as it is read, so that a big file is listed in little memory.
      std::string err;
      int writeError = 0;
      auto write = [&](std::string_view Text) {
        if (std::fwrite(Text.data(), 1, Text.size(), stdout) == Text.size()) return true;
        writeError = errno;
        return false;
      };
      const TShowBytes show = [](std::string_view Bytes) { return Cp437ToLocale(Bytes); };
      const TSettingsFile settingsFile = SettingsInUse();
      SetBoardPacket(PathSetting(settingsFile, "board-packet"));
      int status = 1;
      if (!cl.Operands.empty()) {
        status = ListQueue(cl.Operands[0], write, err, show);
      } else {
        // The packet where F9 puts it.
        if (PacketDir().empty()) SetPacketDir(PacketDirSetting(settingsFile));
        TInPacketDir inPacketDir;
        if (inPacketDir) status = ListQueueOf(settings::QwkName, write, err, show);
        else err = "kormail: " + inPacketDir.Reason() + "\n";
      }
      if (!writeError && std::fflush(stdout) != 0) writeError = errno;
      std::fputs(CleanForTerminal(err, true).c_str(), stderr);
      // A reader that went away (--list | head): the end a pipe's writer gets, without a word.
      if (writeError == EPIPE) {
        std::signal(SIGPIPE, SIG_DFL);
        std::raise(SIGPIPE);
      } else if (writeError) {
        std::fprintf(stderr, "kormail: write error: %s\n", std::strerror(writeError));
        status = 1;
      }
      // Stopped by a signal: end of it, as the shell expects, now that nothing is left behind.
      EndOfTermination();
      return status;
    }
    case TCommandAction::Run: break;
  }

  std::string why;
  if (!TCursesDriver::Available(why)) {
    std::fprintf(stderr, "kormail: %s\n", CleanForTerminal(why).c_str());
    return 1;
  }
  std::unique_ptr<TCursesDriver> driver;
  try {
    driver = std::make_unique<TCursesDriver>();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kormail: %s\n", CleanForTerminal(e.what()).c_str());
    return 1;
  }
  TProgram::Driver = driver.get();
  TFileEditor::ForcedEncoding = cl.Encoding;
  ListingApp.Init();
  OpenStartFiles(cl.Operands, cl.Places);
  ListingApp.Run();
  ListingApp.Done();
  TProgram::Driver = nullptr;
  driver.reset();
  // The terminal is the shell's again: a Ctrl+C or Ctrl+\ typed as the program ends does
  // not cut its end short (its status stays 0).
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGQUIT, SIG_IGN);
  return 0;
}
