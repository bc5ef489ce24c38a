// The terminal driver's signal handling. Handlers write one byte to a pipe the event loop
// watches (resize, hang-up, continued), set TerminationSignal, or give the terminal back
// from the state registered here; all of it is async-signal-safe. A fatal signal also
// runs the program's hook (emergency saves) before the terminal is given back.
#pragma once

#include <termios.h>

#include <string>

// What the handlers write to the pipe.
constexpr char sgResized = 'W', sgHangup = 'H', sgContinued = 'C';

// Installs the handlers and makes the pipe; false with the reason when it cannot. From
// here on SIGXFSZ stays ignored: a write beyond a file-size limit fails with EFBIG and is
// reported like any other write error instead of ending the program.
bool InstallSignalHandlers(std::string& Why);
// Puts the handlers found at installation back and closes the pipe.
void RemoveSignalHandlers();
// The pipe's read end (non-blocking), or -1.
int SignalPipe();

// What the handlers need to give the terminal back: its descriptors, its modes before we
// took it and the string that leaves our modes (kept up to 1 KB).
void SetTerminalRestore(int InFd, int OutFd, const termios& Original, const std::string& Leave);
// The terminal is in our modes: a fatal signal, a stop or exit() gives it back.
void SetTerminalActive(bool Active);
// The terminal is in its own modes (handed to a shell, or a stop until the driver takes it
// again): its Ctrl+C and Ctrl+\ are not ours.
void SetTerminalSuspended(bool Suspended);

// Runs once, from the handler of SIGSEGV, SIGBUS, SIGFPE, SIGILL or SIGABRT, before the
// terminal is given back and the program dies of the signal. A second fault inside it, or
// ten seconds without an end, skips the rest of it. nullptr: none.
using TFatalSignalHook = void (*)();
void SetFatalSignalHook(TFatalSignalHook Hook);

// Emergency saves to be named on stderr once the terminal is given back: NoteEmergencySave
// keeps the name (async-signal-safe, up to 16 KB of names in all), ReportEmergencySaves
// writes "<program>: unsaved text written to <name>" for each and forgets them. A fatal
// signal reports them itself after giving the terminal back.
void NoteEmergencySave(const char* Name);
void ReportEmergencySaves();
