/*
 * Keeps one deque of texts for each history number in a single static map, created on first use
 * and shared by all callers until ClearHistory.
 */
#include "tui/dialogs/history_list.h"

#include <algorithm>
#include <deque>
#include <map>

namespace {
std::map<int, std::deque<std::string>>& Lists() {
  static std::map<int, std::deque<std::string>> lists;
  return lists;
}
}  // namespace

void HistoryAdd(int Id, std::string_view S) {
  if (S.empty()) return;
  auto& list = Lists()[Id];
  // Adding C to A, B, C gives C, A, B; the length is unchanged, so the oldest entry is dropped
  // just for a new text.
  auto it = std::find(list.begin(), list.end(), S);
  if (it != list.end()) list.erase(it);
  list.emplace_front(S);
  if (list.size() > static_cast<size_t>(MaxHistoryEntries)) list.pop_back();
}

int HistoryCount(int Id) {
  // Uses find, since operator[] would create an empty list for an unknown number.
  auto it = Lists().find(Id);
  return it == Lists().end() ? 0 : static_cast<int>(it->second.size());
}

std::string HistoryStr(int Id, int Index) {
  auto it = Lists().find(Id);
  if (it == Lists().end() || Index < 0 || Index >= static_cast<int>(it->second.size())) return {};
  return it->second[static_cast<size_t>(Index)];
}

void ClearHistory() { Lists().clear(); }
