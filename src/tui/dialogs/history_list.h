// The history lists: what was entered into the input lines of each history number,
// kept for the run, most recent first, without duplicates.
#pragma once

#include <string>
#include <string_view>

constexpr int MaxHistoryEntries = 32;

// Puts s at the front of list id (an equal older entry is removed; empty s is ignored).
void HistoryAdd(int Id, std::string_view S);
int HistoryCount(int Id);
// Entry index of list id (0 is the most recent); "" when out of range.
std::string HistoryStr(int Id, int Index);
// Forgets every list (for tests).
void ClearHistory();
