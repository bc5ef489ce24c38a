// Taking one message out of the queue: the reply file is rewritten without it and packed
// again, so that either both the reply file and the packet lose the message or neither
// changes.
//
// The rewrite rule: block 0 stays as it is; the messages behind the removed one move up by
// its blocks, each with its header and text blocks unchanged (the block count in bytes
// 116-121 still counts the same blocks) except for the logical number in bytes 125-126,
// which becomes the message's new ordinal in the file (1, 2, ...). Bytes behind the last
// whole block belong to no message and are dropped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

// The bytes of a reply file without message Index (from 0) of Messages, the spans that
// SplitReplyMessages found in Bytes.
std::string ReplyWithout(std::string_view Bytes, const std::vector<std::string_view>& Messages, size_t Index);

// Removes message Number (from 1) from what is queued under QwkName: the reply file of
// record (the packet's copy taken out as a send takes it) is rewritten without it and,
// when there is a packet, packed and checked as after a send. Expected is the message as
// the caller saw it (header and text blocks); when the message there now says something
// else, nothing is changed. On any failure nothing is changed, and the result says why.
TResult RemoveQueuedMessage(std::string_view QwkName, uint32_t Number, std::string_view Expected);
