// The layer table (layers.table): a row a target, with the folder it is built from and the
// targets it may use; a `curses:` line naming the targets that may link curses and a
// `dlopen:` line naming the files that may open a library at run time. And the same rows
// as a map shows them: the markdown tables of its "## Layers" section.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

struct TLayerRow {
  std::string Name;    // a target, or a pattern of them ("*_bench")
  std::string Folder;  // relative to the project
  std::vector<std::string> Uses;
  int Line = 0;
};

struct TLayerTable {
  std::string Path;
  std::vector<TLayerRow> Rows;
  std::set<std::string> Curses;  // targets
  std::set<std::string> Dlopen;  // files, relative to the project

  // The row of a target: its own, else the first pattern it matches; null when none.
  const TLayerRow* Find(const std::string& Target) const;
  // The target and everything its row lets it use, through the rows of what it uses.
  std::set<std::string> Usable(const std::string& Target) const;
};

// Reads a table; each fault found goes to Fail.
TLayerTable ReadLayerTable(const std::string& Path, void (*Fail)(const std::string&));

// The rows of the tables under the map's "## Layers" heading: the first cell's `name`, the
// second's `folder`, and the `names` in backquotes in the third (other words there are
// commentary). Line numbers are the map's.
std::vector<TLayerRow> ReadMapRows(const std::string& Path, void (*Fail)(const std::string&));
