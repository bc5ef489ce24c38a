// The program-wide set of enabled commands. Every command starts enabled.
#include "tui/views.h"

namespace {
// Holds what is disabled, so an empty set means nothing is switched off; as a local static it is
// built by the first query, even one made during static initialization.
TCommandSet& Disabled() {
  static TCommandSet set;
  return set;
}
}  // namespace

bool TView::CommandSetChanged = false;

bool TView::CommandEnabled(uint16_t command) { return !Disabled().test(command); }

void TView::EnableCommand(uint16_t command) {
  if (Disabled().test(command)) { Disabled().reset(command); CommandSetChanged = true; }
}

void TView::DisableCommand(uint16_t command) {
  if (!Disabled().test(command)) { Disabled().set(command); CommandSetChanged = true; }
}

void TView::EnableCommands(std::initializer_list<uint16_t> commands) {
  for (auto c : commands) EnableCommand(c);
}

void TView::DisableCommands(std::initializer_list<uint16_t> commands) {
  for (auto c : commands) DisableCommand(c);
}

// Gives the disabled commands, the form SetCommands takes, so a saved result can be handed back to
// restore the state.
TCommandSet TView::GetCommands() { return Disabled(); }

void TView::SetCommands(const TCommandSet& disabled) {
  if (Disabled() == disabled) return;
  Disabled() = disabled;
  CommandSetChanged = true;
}
