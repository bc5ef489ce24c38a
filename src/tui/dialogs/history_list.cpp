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

void HistoryAdd(int id, std::string_view s) {
  if (s.empty()) return;
  auto& list = Lists()[id];
  auto it = std::find(list.begin(), list.end(), s);
  if (it != list.end()) list.erase(it);
  list.emplace_front(s);
  if (list.size() > static_cast<size_t>(MaxHistoryEntries)) list.pop_back();
}

int HistoryCount(int id) {
  auto it = Lists().find(id);
  return it == Lists().end() ? 0 : static_cast<int>(it->second.size());
}

std::string HistoryStr(int id, int index) {
  auto it = Lists().find(id);
  if (it == Lists().end() || index < 0 || index >= static_cast<int>(it->second.size())) return {};
  return it->second[static_cast<size_t>(index)];
}

void ClearHistory() { Lists().clear(); }
