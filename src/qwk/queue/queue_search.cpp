/*
 * Reads a reply file as a stream and picks messages out of it without holding the file in memory.
 * SearchQueue first tries the local file, checksumming its beginning against the packet's member
 * record in the same pass that feeds TMessageSplitter; when size or checksum disagree, that result
 * is dropped and the packet's copy goes through a second splitter. The splitter takes pieces cut
 * at arbitrary bytes, so its state carries over between Feed calls, and End must follow the last
 * piece to catch a text cut short.
 */
#include "qwk/queue/queue_search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>

#include "base/owned_fd.h"
#include "qwk/files/file_names.h"
#include "qwk/archive/member_record.h"
#include "qwk/files/read_chunks.h"
#include "qwk/record/reply_file.h"
#include "qwk/record/reply_messages.h"

namespace {
// Splits a reply file handed on in pieces into its messages, as the send walks them.
class TMessageSplitter {
 public:
  // Name and Keep are held by reference and Kept by pointer, so all three must outlive the
  // splitter.
  TMessageSplitter(const std::string& Name, const TKeepMessage& Keep, std::vector<TQueuedMessage>* Kept)
      : Name(Name), Keep(Keep), Kept(Kept) {}

  // False once the file is found damaged (Why says how).
  bool Feed(const char* Data, size_t Size) {
    while (Size > 0 && Why.empty()) {
      if (Skip > 0) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(Skip, Size));
        Skip -= n, Data += n, Size -= n, Offset += n;
        continue;
      }
      if (Left == 0) {  // a header
        // A header may arrive over several pieces: 100 bytes now and 28 from the next piece make
        // one 128-byte block.
        const size_t n = std::min(Size, QwkBlockSize - Header.size());
        Header.append(Data, n);
        Data += n, Size -= n, Offset += n;
        if (Header.size() < QwkBlockSize) continue;
        ++Number;
        const long count = ReadBlockCount(Header.data());
        if (count <= 0) {
          Why = "the header of message " + std::to_string(Number) + " of " + Name + " counts no blocks";
          return false;
        }
        // The count includes the header block: 3 leaves 256 bytes of text, 1 leaves none.
        Left = static_cast<uint64_t>(count - 1) * QwkBlockSize;
        Current = TQueuedMessage{};
        Current.Number = Number;
        // Offset is already past the header, hence the block taken off; the first message, behind
        // block 0, gets 1.
        Current.Block = static_cast<uint32_t>((Offset - QwkBlockSize) / QwkBlockSize);
        Current.Header = std::move(Header);
        Header.clear();
        Decided = false;
        Whole = false;
        if (Left == 0) Finish();
        continue;
      }
      size_t n = static_cast<size_t>(std::min<uint64_t>(Left, Size));
      // Up to the head first: Keep decides there whether the rest is kept.
      if (!Decided) n = std::min(n, TMessageSummary::MaxHead - Current.Text.size());
      const size_t room = Whole ? MaxKeptMessage : TMessageSummary::MaxHead;
      if (Current.Text.size() < room) Current.Text.append(Data, std::min(n, room - Current.Text.size()));
      Data += n, Size -= n, Offset += n, Left -= n;
      if (!Decided && (Current.Text.size() >= TMessageSummary::MaxHead || Left == 0)) {
        Decided = true;
        // Text already taken plus what is still to come is the full length, so a text of exactly 1
        // MiB is kept and one block more is refused. The rest of a refused message is only counted
        // off.
        Whole = Keep(Current) && Current.Text.size() + Left <= MaxKeptMessage;
      }
      if (Left == 0) Finish();
    }
    return Why.empty();
  }
  // After the last piece: the file ended inside a message's text.
  bool End() {
    if (Why.empty() && Left > 0)
      Why = "the header of message " + std::to_string(Number) + " of " + Name + " counts blocks past the file's end";
    return Why.empty();
  }
  std::string Why;

 private:
  void Finish() {
    // Only a message without text gets here undecided; Keep then sees its header alone.
    if (!Decided) Whole = Keep(Current);
    if (Whole) Kept->push_back(std::move(Current));
    Current = TQueuedMessage{};
  }
  const std::string& Name;
  const TKeepMessage& Keep;
  std::vector<TQueuedMessage>* Kept;
  uint64_t Skip = QwkBlockSize;  // block 0
  uint64_t Offset = 0, Left = 0;
  uint32_t Number = 0;
  std::string Header;
  TQueuedMessage Current;
  bool Decided = false, Whole = false;
};
}  // namespace

TResult SearchQueue(std::string_view QwkName, const TKeepMessage& Keep, std::vector<TQueuedMessage>* Kept,
                    std::string* Source) {
  Kept->clear();
  Source->clear();
  if (TResult name = CheckQwkName(QwkName); !name) return name;
  const auto packet = FindEntry(std::string(QwkName) + ".REP");
  if (!packet) return TResult::Ok();
  const auto local = FindEntry(std::string(QwkName) + ".MSG");
  // The local file read in place of the packet's copy when it begins with the bytes the
  // packet records for its member (no inflating): one pass checks those bytes and splits.
  std::string member;
  TMemberRecord recorded;
  if (local && FindMemberNoCase(*packet, std::string(QwkName) + ".MSG", &member, &recorded))
    if (auto opened = OpenReplyForReading(*local)) {
      const TFd file{*opened};
      struct stat st {};
      if (fstat(file.Fd, &st) == 0 && static_cast<uint64_t>(st.st_size) >= recorded.Size) {
        // Collected apart from Kept, since a checksum mismatch throws these away. Keep is then
        // asked again for the packet's copy, so it may see a message twice.
        std::vector<TQueuedMessage> found;
        TMessageSplitter split(*local, Keep, &found);
        uLong crc = crc32(0L, Z_NULL, 0);
        uint64_t prefix = 0;
        const bool read = ReadChunks(file.Fd, [&](const char* Piece, size_t Size) {
          // Only the recorded length is checksummed: with 1000 recorded, two pieces of 600 add 600
          // and 400 bytes, while the splitter gets both whole.
          const size_t n = static_cast<size_t>(std::min<uint64_t>(Size, recorded.Size - prefix));
          crc = crc32_z(crc, reinterpret_cast<const unsigned char*>(Piece), n);
          prefix += n;
          split.Feed(Piece, Size);
        });
        const int err = errno;
        if (prefix == recorded.Size && static_cast<uint32_t>(crc) == recorded.Crc) {
          *Source = static_cast<uint64_t>(st.st_size) == recorded.Size ? *packet : *local;
          *Kept = std::move(found);
          if (!read) return TResult::Errno("cannot read " + *local, err);
          if (!split.End()) return TResult::Fail(split.Why);
          return TResult::Ok();
        }
      }
    }
  *Source = *packet;
  const std::string name = "the copy in " + *packet;
  TMessageSplitter split(name, Keep, Kept);
  TResult read = ReadMemberInPieces(*packet, std::string(QwkName) + ".MSG", MaxReplyFileSize,
                                    [&](const char* Piece, size_t Size) { return split.Feed(Piece, Size); });
  // Damage the splitter found is reported ahead of the read's own status, so its more exact reason
  // is the one given.
  if (!split.Why.empty()) return TResult::Fail(split.Why);
  if (!read) return read;
  if (!split.End()) return TResult::Fail(split.Why);
  return TResult::Ok();
}
