// The driver for real terminals: terminfo (ncursesw) for the terminal's strings, our
// own key decoder and screen writer, poll() on the input and a self-pipe for signals.
// The terminal is always given back as it was: on destruction, on exit(), on fatal
// signals, on a stop (Ctrl+Z typed, or SIGTSTP from outside) and around Suspend/Resume.
#pragma once

#include <termios.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "tui/driver/driver.h"
#include "tui/driver/key_decoder.h"
#include "tui/driver/mouse_tracker.h"
#include "tui/driver/screen_writer.h"

struct TCursesOptions {
  int InFd = 0;
  int OutFd = 1;
  const char* Term = nullptr;  // nullptr: $TERM
  int EscDelayMs = -1;         // -1: $ESCDELAY, else 25
  int Colors = 0;              // 0: from terminfo ($NO_COLOR gives monochrome)
};

class TCursesDriver : public TDriver {
 public:
  // False (with the reason, e.g. "stdin is not a terminal") when the program cannot run
  // full-screen here.
  static bool Available(std::string& why);
  static bool Available(std::string& why, const TCursesOptions& options);

  // Takes the terminal: raw mode, alternate screen, keypad, mouse, bracketed paste.
  // Throws std::runtime_error when Available would say no. One instance at a time.
  explicit TCursesDriver(const TCursesOptions& options = {});
  ~TCursesDriver() override;
  TCursesDriver(const TCursesDriver&) = delete;
  TCursesDriver& operator=(const TCursesDriver&) = delete;

  TPoint Size() const override { return {Cols, Rows}; }
  void Flush(const TScreenFrame& frame) override;
  bool GetEvent(TEvent& event, int timeoutMs) override;
  bool InputPending() override;
  void Suspend() override;
  void Resume() override;
  // Sends the xterm window-size request and waits up to SizeWaitMs for the resize signal.
  bool RequestSize(int cols, int rows) override;
  static constexpr int SizeWaitMs = 750;
  void Beep() override;
  // OSC 52 with the terminal's Ms string, when osc52.h's rules say so.
  bool SetClipboard(std::string_view text) override;
  std::string ClipboardNotice() const override;
  int Colors() const override;

  // Repaints everything on the next Flush (after something else wrote to the screen).
  void Redraw() { Writer->Invalidate(); }
  // Whether Ctrl+Z can stop the job (job_control.h's CanStopJob when empty); a seam for tests.
  std::function<bool()> StopCheck;
  // Bytes written to the terminal so far (for measurements).
  uint64_t BytesWritten() const { return Written; }
  bool Utf8() const { return IsUtf8; }

 private:
  void Enter();
  void Leave();
  void Write(const std::string& s);
  bool ReadSize();
  void HandleSignalBytes(bool& resized);
  // Ctrl+Z typed (outside a paste, which delivers no keys): give the terminal back, stop the
  // job until the shell's fg, then take the terminal again; true when it stopped (a repaint
  // is due).
  static bool IsStopKey(const TEvent& Event);
  bool StopJob();
  int64_t NowMs() const;
  void BuildModeStrings();
  void BuildKeyTable();
  // The terminal's answers to ModeQuery, which the key decoder set aside.
  void TakeModeReports();
  ssize_t LastReadBytes = 0;
  // An event InputPending took out of the decoder, for GetEvent to return next.
  bool HavePeeked = false;
  TEvent Peeked;

  TCursesOptions Options;
  std::unique_ptr<TScreenWriter> Writer;
  TKeyDecoder Decoder;
  TMouseTracker Mouse;
  int Cols = 80, Rows = 24;
  bool IsUtf8 = true;
  bool Active = false;       // the terminal is in our modes
  // A hang-up or termination signal came; the terminal may still be there (kill -HUP,
  // SIGTERM), so it is still given back.
  bool HangupAsked = false;
  bool TerminalGone = false;  // a read or write on it failed
  bool HungUp() const { return HangupAsked || TerminalGone; }
  bool ResizePending = false;
  int64_t LastInputMs = 0;
  int64_t LastHangupMs = -1;
  int EscDelay = 25;
  uint64_t Written = 0;
  std::string EnterSeq, LeaveSeq;
  std::string ModeQuery;    // asks for synchronized output (2026) and margins (69)
  bool SyncOutput = false;  // the terminal has synchronized output
  std::string ClipboardCap;  // terminfo Ms, empty when the entry lacks it
  termios OriginalModes{}, RawModes{};
};
