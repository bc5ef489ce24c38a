// Block 0 of a reply file names the board it goes to (its packet id, the QWK name); a board
// rejects a packet whose id is another's as a whole.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

// The id in block 0 of Bytes: its first 128 bytes without trailing blanks and zeros.
std::string ReplyBoardId(std::string_view Bytes);

// Fails, naming both ids, when the reply file Reply is at least one block long and its block
// 0 does not name QwkName (compared without regard to case and trailing blanks). A file that
// cannot be read passes: the open reports it.
TResult CheckReplyBoard(std::string_view QwkName, const std::string& Reply);
