// A reply file cut short inside its last message, as a kill in the middle of an append
// leaves it: that message's header is there, but its block count reaches past the end of
// the file. The message was never confirmed (the close that confirms it never ran), so it
// is put aside and the file goes on from its last whole message.
#pragma once

#include <string>

#include "base/result.h"

// When the file Name (a reply file, in the current directory) ends in such a message, keeps
// the bytes from the end of its last whole message on in a new file <Name>.torn.N (the first
// free N), cuts the file back to that end and flushes both. Gives the text that tells the user
// so, or an empty text when there was nothing to put aside (no such file, no torn end, or
// damage of another kind, which the walk of the open reports). Fails, with the file left as
// it was, when the tail cannot be kept or the file cannot be cut.
TResultOf<std::string> PutAsideTornTail(const std::string& Name);
