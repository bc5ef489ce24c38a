// Lowers (or raises) the largest text a gap buffer holds while it lives, so a test can
// reach the ceiling without megabytes of text and leaves it as it was however it ends.
#pragma once

#include "core/gap_buffer.h"

struct TCeiling {
  TBufPos Saved = TGapBuffer::MaxBufSize;
  explicit TCeiling(TBufPos size) { TGapBuffer::MaxBufSize = size; }
  ~TCeiling() { TGapBuffer::MaxBufSize = Saved; }
  TCeiling(const TCeiling&) = delete;
  TCeiling& operator=(const TCeiling&) = delete;
};
