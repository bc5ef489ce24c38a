// What a reply file holds: its messages, walked from block 1 by their block counts as the
// send walks them, and the names a kept-aside reply file gets.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

struct TQueuedMessage {
  uint32_t Number = 0;  // ordinal in the file, from 1
  uint32_t Block = 0;   // block of its header
  std::string Header;   // the 128 header bytes
  std::string Text;     // its text blocks, pad included

  // Header fields with their trailing blanks removed.
  std::string To() const { return Field(21, 25); }
  std::string From() const { return Field(46, 25); }
  std::string Subject() const { return Field(71, 25); }
  // Bytes 123-124, little-endian.
  uint16_t Conference() const;
  // The text without the pad: up to its last byte that is neither a blank nor a zero.
  std::string_view Body() const;
  // The body's first line (up to the first 0xE3, without the blank a CR became).
  std::string_view FirstLine() const;

 private:
  std::string Field(unsigned Offset, unsigned Width) const;
};

// Walks the bytes of a reply file named Name. Fails for a damaged file, naming what is
// wrong and where (the same reasons the send gives). A file shorter than one
// block holds no messages. Messages may be null when only the count is wanted.
TResult ReadReplyMessages(std::string_view Bytes, const std::string& Name, std::vector<TQueuedMessage>* Messages,
                       uint32_t* Count = nullptr);
TResult ReadReplyFile(const std::string& FileName, std::vector<TQueuedMessage>* Messages);

// What a listing shows of a message, read without holding its text: Head has the header
// and at most MaxHead bytes of the text.
struct TMessageSummary {
  TQueuedMessage Head;
  uint64_t BodySize = 0;  // the length of Body() over the whole text
  bool HeadCut = false;   // Head.Text is only the start of the text
  static constexpr size_t MaxHead = 4096;
};
// Walks the reply file header by header, as the send does, and hands each message to Visit
// in order (false from Visit stops the walk). The whole walk is checked first, so nothing
// is visited in a damaged file. Memory stays the same whatever the size of the file. Stop,
// when given, is asked between messages and while a text is read; true ends the walk with
// a failure. Fails when the file cannot be read or is damaged (with the reasons the send
// gives), or Visit or Stop ended it.
TResult WalkReplyFile(const std::string& FileName, const std::function<bool(const TMessageSummary&)>& Visit,
                      bool (*Stop)() = nullptr);
// The same on a regular file open as Fd (named FileName in a failure), which stays open.
TResult WalkReplyFd(int Fd, const std::string& FileName, const std::function<bool(const TMessageSummary&)>& Visit,
                    bool (*Stop)() = nullptr);

// Where a message lies in a reply file: its ordinal (from 1), the block of its header and
// the blocks it takes, header included.
struct TMessagePlace {
  uint32_t Number = 0;
  uint64_t Block = 0;
  uint64_t Blocks = 0;
  uint64_t Offset() const { return Block * 128; }
  uint64_t Size() const { return Blocks * 128; }
};
// Walks the headers of the reply file open as Fd (named Name in a failure) and gives every
// message's place, in order; only the headers are read. Fails, as the send does, for a
// damaged file or a read error. A file shorter than one block holds no messages.
TResult ReadMessagePlaces(int Fd, const std::string& Name, std::vector<TMessagePlace>* Places);
// Opens FileName for reading without waiting on a FIFO and refuses anything but a regular
// file ("... is a directory", "... is not a regular file"); the descriptor, or why not.
TResultOf<int> OpenReplyForReading(const std::string& FileName);

// "<FileName>.N": N one above the highest number of such an entry of its directory (in any
// case), 1 when there is none; never a lower number that was freed.
std::string FreeBackupName(const std::string& FileName);
// Moves From to To unless To exists (then a failure, EEXIST).
TResult MoveAside(const std::string& From, const std::string& To);
