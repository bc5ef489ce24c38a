/*
 * Turns the layer table, and the same rows shown in a markdown map, into TLayerRow values.
 * ReadLayerTable collects the rows first and checks them afterwards through Find and Usable, so a
 * row may use a target listed further down. Faults go to the caller's Fail; if it returns, reading
 * goes on, and the result may lack the faulty lines.
 */
#include "layers/layer_table.h"

#include <fnmatch.h>

#include <fstream>
#include <sstream>

namespace {

std::vector<std::string> Words(const std::string& Text) {
  std::istringstream in(Text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The words between backquotes.
std::vector<std::string> Quoted(const std::string& Cell) {
  std::vector<std::string> names;
  // A backquote without a partner ends the search, and what follows it is dropped.
  for (size_t at = Cell.find('`'); at != std::string::npos; at = Cell.find('`', at)) {
    size_t end = Cell.find('`', at + 1);
    if (end == std::string::npos) break;
    names.push_back(Cell.substr(at + 1, end - at - 1));
    at = end + 1;
  }
  return names;
}

std::vector<std::string> Cells(const std::string& Line) {
  // Drops the leading bar, so the line must not be empty. "|a|b|" gives "a" and "b": the closing
  // bar adds no empty cell.
  std::vector<std::string> cells;
  std::string cell;
  std::istringstream in(Line.substr(1));
  while (std::getline(in, cell, '|')) cells.push_back(cell);
  return cells;
}

}  // namespace

// The pointer goes into Rows and is good only until a row is added.
const TLayerRow* TLayerTable::Find(const std::string& Target) const {
  for (auto& row : Rows)
    if (row.Name == Target) return &row;
  // Only a '*' makes a name a pattern; a '?' or '[' alone does not.
  for (auto& row : Rows)
    if (row.Name.find('*') != std::string::npos && fnmatch(row.Name.c_str(), Target.c_str(), 0) == 0)
      return &row;
  return nullptr;
}

std::set<std::string> TLayerTable::Usable(const std::string& Target) const {
  std::set<std::string> usable = {Target};
  std::vector<const TLayerRow*> todo = {Find(Target)};
  while (!todo.empty()) {
    const TLayerRow* row = todo.back();
    todo.pop_back();
    if (!row) continue;
    // A name is queued only when first inserted, so the walk ends even on rows that use each
    // other. ReadLayerTable relies on this when it looks for such loops.
    for (auto& used : row->Uses)
      if (usable.insert(used).second) todo.push_back(Find(used));
  }
  return usable;
}

TLayerTable ReadLayerTable(const std::string& Path, void (*Fail)(const std::string&)) {
  TLayerTable table;
  table.Path = Path;
  std::ifstream in(Path);
  if (!in) {
    Fail("cannot read " + Path);
    return table;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::vector<std::string> words = Words(line.substr(0, line.find('#')));
    if (words.empty()) continue;
    std::string where = Path + ":" + std::to_string(number) + ": ";
    if (words[0] == "curses:" || words[0] == "dlopen:") {
      auto& set = words[0] == "curses:" ? table.Curses : table.Dlopen;
      set.insert(words.begin() + 1, words.end());
    } else if (words.size() < 3) {
      Fail(where + "a row wants a target, a folder and what it may use (- for nothing)");
    } else if (table.Find(words[0]) && table.Find(words[0])->Name == words[0]) {
      // Find may answer with a pattern, hence the comparison of names: "x_bench" may follow
      // "*_bench", but not a second "x_bench".
      Fail(where + words[0] + " has a row already");
    } else {
      TLayerRow row{words[0], words[1], {}, number};
      for (size_t i = 2; i < words.size(); ++i)
        if (words[i] != "-") row.Uses.push_back(words[i]);
      table.Rows.push_back(row);
    }
  }
  // What a row uses has a row of its own, and nothing uses itself through others.
  for (auto& row : table.Rows)
    for (auto& used : row.Uses) {
      // A pattern that merely matches is not enough here; the used name needs its own row. With a
      // using b and b using a, Usable(b) holds a, and both rows are reported.
      const TLayerRow* usedRow = table.Find(used);
      if (!usedRow || usedRow->Name != used)
        Fail(Path + ":" + std::to_string(row.Line) + ": " + row.Name + " uses " + used +
             ", which has no row");
      else if (used == row.Name || table.Usable(used).count(row.Name))
        Fail(Path + ":" + std::to_string(row.Line) + ": " + row.Name + " uses " + used + ", which uses " +
             row.Name + " in turn");
    }
  // Here a matching pattern is enough.
  for (auto& name : table.Curses)
    if (!table.Find(name)) Fail(Path + ": curses: " + name + " has no row");
  return table;
}

std::vector<TLayerRow> ReadMapRows(const std::string& Path, void (*Fail)(const std::string&)) {
  std::vector<TLayerRow> rows;
  std::ifstream in(Path);
  if (!in) {
    Fail("cannot read " + Path);
    return rows;
  }
  std::string line;
  bool inside = false;
  for (int number = 1; std::getline(in, line); ++number) {
    // Any other "## " heading ends the section, while a "### " one leaves it open.
    if (line.starts_with("## ")) inside = line == "## Layers";
    if (!inside || !line.starts_with("|") || line.starts_with("|-") || line.starts_with("| -")) continue;
    std::vector<std::string> cells = Cells(line);
    std::vector<std::string> name = cells.size() > 0 ? Quoted(cells[0]) : std::vector<std::string>();
    std::vector<std::string> folder = cells.size() > 1 ? Quoted(cells[1]) : std::vector<std::string>();
    if (name.size() != 1 || folder.size() != 1) continue;  // a heading row
    TLayerRow row{name[0], folder[0], cells.size() > 2 ? Quoted(cells[2]) : std::vector<std::string>(),
                  number};
    rows.push_back(row);
  }
  if (rows.empty()) Fail(Path + ": no layer table under \"## Layers\"");
  return rows;
}
