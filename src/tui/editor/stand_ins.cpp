#include "tui/editor/stand_ins.h"

#include <utility>

#include "base/text_encoding.h"

void TStandIns::Check(std::string_view converted, char standIn, uint64_t count) {
  auto len = static_cast<TBufPos>(converted.size());
  bool ok = Kept() == count && ForEach(len, [&](TBufPos p, std::string_view) {
    return p < len && converted[p] == standIn;
  });
  if (ok) return;
  Clear();
  Lost = count;
}

void TStandIns::Edit(TBufPos from, TBufPos to, TBufPos oldLen) {
  if (Before.empty() && After.empty()) return;
  // The split to from: Before holds the places before it, After those at or after it.
  while (!Before.empty() && Before.back().At >= from) {
    TEntry e = std::move(Before.back());
    Before.pop_back();
    e.At = oldLen - e.At;
    After.push_back(std::move(e));
  }
  while (!After.empty() && oldLen - After.back().At < from) {
    TEntry e = std::move(After.back());
    After.pop_back();
    e.At = oldLen - e.At;
    Before.push_back(std::move(e));
  }
  // Those inside the replaced range are gone.
  while (!After.empty() && oldLen - After.back().At < to) {
    After.pop_back();
    ++Lost;
  }
}

void TStandIns::Clear() {
  Before.clear();
  After.clear();
  Lost = 0;
}
