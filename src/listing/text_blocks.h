// The text a command hands on, described in place as the two parts of the gap buffer
// that the range covers: block 1 before the gap, block 2 behind it, wherever the gap lies
// (a caller that wants the split at the cursor puts the gap there first: GapToCursor).
// The range is the selection, or the whole text when nothing is selected. A selection
// whose start lies beyond its end holds no text. Blocks never reach outside the text.
#pragma once

#include <cstdint>

#include "core/gap_buffer.h"

void GetTextBlocks(const TGapBuffer& Editor, const char*& Text1, TBufPos& Len1,
                   const char*& Text2, TBufPos& Len2);

// The same with 16-bit lengths, for the message writer. A range longer than 65,535
// bytes is described by its first 65,535: more than one QWK message can carry, so the
// writer refuses it as too long rather than sending part of it.
void GetTextBlocks(const TGapBuffer& Editor, const char*& Text1, uint16_t& Len1,
                   const char*& Text2, uint16_t& Len2);
