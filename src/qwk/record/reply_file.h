// The QWK reply message file <QWK name>.MSG: block 0 holds the packet id, then each message
// is a 128-byte header block followed by its text blocks (header bytes 116-121 count them,
// header included). One reply file is open at a time.
//
// Nothing is added unless it is confirmed: the messages written since the opening are
// confirmed once CloseReplyFile has flushed and closed the file. Every failure before that
// (a write error or short write, a failed flush or close) puts the file back byte for byte
// as it was at the opening (removes it when the opening made it), flushes that, and keeps
// the failure so that CloseReplyFile reports it. Every failure carries its reason.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

inline constexpr unsigned QwkBlockSize = 128;
// Largest body whose block count fits the header and the 16-bit results (511 text blocks).
inline constexpr unsigned QwkMaxBodyLength = 65408;

struct TReplyFile {
  int Fd = -1;
  std::string Name;   // spelling of the file in the current directory
  off_t Position = 0;  // where the next header goes
  bool Failed = false;  // a write failed since the opening: nothing more is written
  std::string FailReason;  // why, for CloseReplyFile to report

  // How to put the file back as it was at the opening: the bytes from RestoreOffset to
  // RestoreSize as they were (RestoreTail), or remove it when it was new.
  off_t RestoreOffset = 0;
  off_t RestoreSize = 0;
  std::string RestoreTail;
  bool CreatedNew = false;
  uint32_t PendingBodyBytes = 0;  // body still owed by the message whose header was built
  char PendingHeader[128] = {};   // that header, written together with its body

  bool IsOpen() const { return Fd >= 0; }
};

extern TReplyFile ReplyFile;
// QWK convention: the logical number of a message is its ordinal within the reply file.
// OpenReplyFile sets it to the number of messages already there.
extern uint32_t MessageCounter;  // the header holds its low 16 bits
extern uint16_t BodyBlocks;

// Opens or creates <QWK name>.MSG (an existing entry is found whatever its case; a new one
// is named in upper case) and positions it for the next header. Files shorter than one block
// are recreated with block 0 holding QwkName as passed. Damaged files are refused untouched.
TResult OpenReplyFile(std::string_view QwkName);
// The same with the file name already chosen (by the packet step).
TResult OpenReplyFileNamed(std::string_view QwkName, const std::string& FileName);

// Walks the messages from block 1 and positions ReplyFile behind the last one. Refuses a
// header whose block count is 0 or not a number, and a count reaching past the file's end.
TResult SeekReplyEnd();

// Header field writers: the value from the field's first byte, blanks behind it, cut to
// the width.
void PutText(char* Block, unsigned Offset, unsigned Width, std::string_view Text);
void PutNumber(char* Block, unsigned Offset, unsigned Width, uint32_t Value);

// Fills one 128-byte header block (no file access), as WriteMsgHeader would write it.
void BuildMsgHeader(char* Block, std::string_view To, std::string_view From, std::string_view Subject,
                    std::string_view Status, uint16_t BodyLength, uint16_t ConfNumber, std::string_view Date,
                    std::string_view Time, std::string_view Password, uint16_t Reference, bool Inactive,
                    bool NetTagged, uint16_t LogicalNumber);

// Increments MessageCounter, sets BodyBlocks and builds the header, which WriteMsgBody
// writes in one write with the body (a message without body is written at once). 128, or
// the failure with its reason (which CloseReplyFile reports again).
TResultOf<uint16_t> WriteMsgHeader(std::string_view To, std::string_view From, std::string_view Subject,
                        std::string_view Status, uint16_t BodyLength, uint16_t ConfNumber,
                        std::string_view Date, std::string_view Time, std::string_view Password,
                        uint16_t Reference, bool Inactive, bool NetTagged);
// Writes the header and BodyBlocks * 128 bytes of Body behind it (BodyLength is not
// consulted: the caller pads the text with blanks). The body bytes written (0 for a message
// without body), or the failure with its reason.
TResultOf<uint16_t> WriteMsgBody(const char* Body, uint16_t BodyLength);
// Flushes the file to disk and closes it: success confirms the messages written since the
// opening. Fails when a write failed since the opening (with that write's reason), a message
// was left without its body, or the flush or the close failed; the file is then back as it
// was at the opening (the reason says so when that could not be done).
TResult CloseReplyFile();

// Test seam: the positional write used for headers, block 0 and bodies (pwrite by default;
// nullptr restores it).
using TReplyWriteFn = ssize_t (*)(int Fd, const void* Data, size_t Size, off_t Offset);
void SetReplyWriteFunction(TReplyWriteFn Fn);
// Test seam: the flush of CloseReplyFile (fsync by default; nullptr restores it).
using TReplyFsyncFn = int (*)(int Fd);
void SetReplyFsyncFunction(TReplyFsyncFn Fn);
