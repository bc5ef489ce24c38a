/*
 * Stores the names in one shared struct and fills a missing Name on reading.
 */
#include "tui/driver/program_names.h"

#include <errno.h>

namespace {
TProgramNames Names;
}  // namespace

void SetProgramNames(const TProgramNames& Given) {
  Names = Given;
  // "" counts as null, so ProgramNames replaces it.
  if (Names.Name && !Names.Name[0]) Names.Name = nullptr;
}

const TProgramNames& ProgramNames() {
  if (!Names.Name) Names.Name = program_invocation_short_name;
  return Names;
}
