// TStandIns: the characters of a UTF-8 file that code page 437 lacks stand in the editor's
// text as one stand-in character each; this keeps each one's place and original bytes, so
// that a save writes them back as they were. An edit that takes a stand-in's place drops
// it: it counts as lost (the text may now hold a plain stand-in character there), and the
// next save asks before it writes one.
//
// The places before the last edit are kept as positions, those after it as distances from
// the text's end, so an edit shifts nothing: it only moves the split to itself, which costs
// as many entries as lie between this edit and the last.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/gap_buffer.h"

class TStandIns {
 public:
  struct TEntry {
    TBufPos At;  // a position (before the split) or a distance from the end (after it)
    std::string Bytes;
  };

  // A stand-in of the converted text, at a place after those added before (as
  // Utf8ToCp437Text tells them).
  void Add(TBufPos at, std::string_view bytes) { Before.push_back({at, std::string(bytes)}); }
  // After the conversion: every place found holds standIn in the converted text and they
  // are count in all; else none is kept and all count as lost.
  void Check(std::string_view converted, char standIn, uint64_t count);
  // An edit replaced [from, to) of a text oldLen long.
  void Edit(TBufPos from, TBufPos to, TBufPos oldLen);
  void Clear();

  size_t Kept() const { return Before.size() + After.size(); }
  uint64_t Lost = 0;

  // Each kept stand-in, in order: f(position, original bytes); f returns false to stop.
  template <class F>
  bool ForEach(TBufPos textLen, F f) const {
    for (const TEntry& e : Before)
      if (!f(e.At, std::string_view(e.Bytes))) return false;
    for (auto it = After.rbegin(); it != After.rend(); ++it)
      if (!f(textLen - it->At, std::string_view(it->Bytes))) return false;
    return true;
  }

 private:
  std::vector<TEntry> Before;  // ascending positions
  std::vector<TEntry> After;   // ascending distances from the end: the back is nearest the split
};
