/*
 * Compares the packet id in a reply file's first block with the QWK name in use, through a
 * read-only descriptor closed before the comparison.
 */
#include "qwk/record/reply_board.h"

#include <fcntl.h>
#include <unistd.h>

#include "qwk/files/file_names.h"
#include "qwk/record/reply_file.h"

std::string ReplyBoardId(std::string_view Bytes) {
  std::string_view id = Bytes.substr(0, QwkBlockSize);
  while (!id.empty() && (id.back() == ' ' || id.back() == '\0')) id.remove_suffix(1);
  return std::string(id);
}

TResult CheckReplyBoard(std::string_view QwkName, const std::string& Reply) {
  // O_NONBLOCK keeps the open from waiting for a writer when the name is a FIFO.
  int fd = open(Reply.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return TResult::Ok();
  char block[QwkBlockSize];
  ssize_t n = pread(fd, block, sizeof block, 0);
  close(fd);
  // A read error (-1) passes here too, like a file under 128 bytes.
  if (n != static_cast<ssize_t>(sizeof block)) return TResult::Ok();
  std::string id = ReplyBoardId(std::string_view(block, sizeof block));
  std::string_view wanted = QwkName;
  while (!wanted.empty() && wanted.back() == ' ') wanted.remove_suffix(1);
  if (EqualNoCase(id, wanted)) return TResult::Ok();
  std::string shown;
  // Without the unsigned cast, id bytes from 0x80 up could count as negative and turn into '?'
  // too.
  for (char c : id) shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
  return TResult::Fail(Reply + " is a reply file for the board \"" + shown + "\", not for \"" + std::string(wanted) +
                       "\", the QWK name in use: a board rejects a packet with another's id, so nothing was "
                       "written. Check the QWK name, or move " + Reply + " away.");
}
