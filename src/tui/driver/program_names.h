// What the framework calls the program it runs. The program hands its names over before it
// starts the framework; until then the name is the one it was started by.
#pragma once

struct TProgramNames {
  // Begins what the framework writes on stderr ("<Name>: unsaved text written to ...") and
  // names the folders it makes for emergency saves ($XDG_STATE_HOME/<Name>, /tmp/<Name>-...).
  const char* Name = nullptr;
  // The environment variable that chooses whether copied text goes to the terminal's
  // clipboard (osc52, off or auto); none when null.
  const char* ClipboardVariable = nullptr;
};

// The strings must live as long as the program (literals, say). A null Name keeps the name
// the program was started by.
void SetProgramNames(const TProgramNames& Names);
// Never a null Name. Async-signal-safe to read.
const TProgramNames& ProgramNames();
