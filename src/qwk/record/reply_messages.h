// Reading the messages of a reply file's bytes, and telling whether two copies hold the same
// messages. Another offline reader that appends its own reply rewrites the headers of ours
// in its own way (numbers aligned otherwise, blanks where the ordinal was), so messages are
// compared by what they say, not byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

// Block count of a header (bytes 116-121): leading and trailing blanks skipped, decimal
// digits only. -1 when the field does not read as a number; Field receives it without its
// trailing blanks.
long ReadBlockCount(const char* Header, std::string* Field = nullptr);

// The failure for message Number of file Name, whose header at Block has a block count that
// is 0, does not read, or reaches past the last of the file's WholeBlocks whole blocks.
TResult DamagedBlockCount(const std::string& Name, uint64_t Number, uint64_t Block, const char* Header,
                          uint64_t WholeBlocks);

// The messages behind block 0, each the span of its header and text blocks. Bytes behind
// the last whole block belong to no message. Fails, naming Name, when a header's block
// count is 0, does not read, or reaches past the last whole block.
TResult SplitReplyMessages(std::string_view File, const std::string& Name, std::vector<std::string_view>* Messages);

// A text with each run of blanks and line ends (0xE3) that holds a line end made one blank:
// the same for a text whatever a reader did to where its lines break.
std::string WithoutLineBreaks(std::string_view Text);

// Whether two messages say the same: status, conference number, To, From, Subject,
// reference number, and the text up to its last byte that is neither a blank, a zero nor a
// line end (0xE3), byte for byte or else without regard to where its lines break (another
// reader wraps long lines when it writes the file again).
bool SameMessage(std::string_view A, std::string_view B);

// The index of the first message of A that is not the same as B's at that index (or the
// shorter one's size when one is a prefix of the other).
size_t FirstDifference(const std::vector<std::string_view>& A, const std::vector<std::string_view>& B);

// Whether the messages of A are, in order, the first messages of B.
bool MessagesArePrefix(const std::vector<std::string_view>& A, const std::vector<std::string_view>& B);
