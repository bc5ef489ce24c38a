// A reply file cut short inside its last message, as a kill in the middle of an append
// leaves it: that message's header is there, but its block count reaches past the end of
// the file. The message was never confirmed (the close that confirms it never ran), so it
// is put aside and the file goes on from its last whole message.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "base/result.h"

// Where the message cut short begins and what is there of it.
struct TTornTail {
  off_t Block = 0;        // of its header: the file's whole messages end here
  long Count = 0;         // the blocks its header counts
  long Present = 0;       // the whole blocks there are from its header on
  uint32_t Number = 0;    // its ordinal: Number - 1 whole messages come before it
  off_t Bytes = 0;        // from its header to the end of the file
};
// The torn end of the reply file open as Fd or named Name, or nothing when it has none (or
// is damaged otherwise, or cannot be read). Nothing is changed.
std::optional<TTornTail> FindTornTail(int Fd);
std::optional<TTornTail> FindTornTail(const std::string& Name);

// When the file Name (a reply file, in the current directory) ends in such a message, keeps
// the bytes from the end of its last whole message on in a new file <Name>.torn.N (the first
// free N), cuts the file back to that end and flushes both. Gives the text that tells the user
// so, or an empty text when there was nothing to put aside (no such file, no torn end, or
// damage of another kind, which the walk of the open reports). Fails, with the file left as
// it was, when the tail cannot be kept or the file cannot be cut; fails too, saying what was
// done, when the cut file cannot be flushed.
TResultOf<std::string> PutAsideTornTail(const std::string& Name);
