// layers_check TABLE: checks what the build did against the layer table. TABLE is written by
// layers.cmake at generate time: where layers.table and the map that shows it are, and for
// every target its sources, links and object files, and the objects of its headers compiled
// alone. Every target has a row in layers.table; a library is built from its folder only, a
// program outside src/ from no file under src/; a target links only what its row lets it use
// (its uses, with what their rows let them use); an object, and a header compiled alone, reads
// headers and takes symbols only from those, a weak definition of its own counting as a use
// of the strong one that replaces it; headers outside the tree are free, except the curses
// ones, which only the targets of the `curses:` line may read; only the files of the
// `dlopen:` line open libraries at run time, and no build command names symbols for the
// linker (--defsym, --wrap), which nothing would check. A file under src/ that nothing builds
// or reads is refused too, since nothing would check its includes, and so is an object older than what
// it was built from. And the map's table says what layers.table says.
#include <cxxabi.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "layers/layer_table.h"

namespace fs = std::filesystem;

namespace {

struct Target {
  std::string sourceDir;
  std::vector<std::string> sources, links, interface, objects, headers;
};

struct Build {
  std::map<std::string, Target> targets;
  std::string sourceRoot, layerRoot, table, map, buildDir, generator, ninja, nm, curses;
  std::set<std::string> cursesLibraries;
};

int failures = 0;

void Fail(const std::string& message) {
  std::cerr << "layers: " << message << "\n";
  ++failures;
}

std::vector<std::string> SplitList(const std::string& list) {
  std::vector<std::string> items;
  std::string item;
  std::istringstream in(list);
  while (std::getline(in, item, ';'))
    if (!item.empty()) items.push_back(item);
  return items;
}

// "$<LINK_ONLY:x>" and other wrappers are taken as their content.
std::string LinkItem(const std::string& item) {
  if (item.starts_with("$<") && item.ends_with(">")) {
    auto colon = item.find(':');
    if (colon != std::string::npos) return item.substr(colon + 1, item.size() - colon - 2);
  }
  return item;
}

Build ReadBuild(const char* path) {
  Build build;
  std::ifstream in(path);
  if (!in) {
    Fail(std::string("cannot read ") + path);
    return build;
  }
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string key, name, value;
    fields >> key >> name;
    std::getline(fields >> std::ws, value);
    std::map<std::string, std::string*> settings = {{"source-root", &build.sourceRoot},
                                                    {"layer-root", &build.layerRoot},
                                                    {"table", &build.table},
                                                    {"map", &build.map},
                                                    {"build-dir", &build.buildDir},
                                                    {"generator", &build.generator},
                                                    {"ninja", &build.ninja},
                                                    {"nm", &build.nm},
                                                    {"curses-libraries", &build.curses}};
    std::map<std::string, std::vector<std::string> Target::*> lists = {{"sources", &Target::sources},
                                                                       {"links", &Target::links},
                                                                       {"interface", &Target::interface},
                                                                       {"objects", &Target::objects},
                                                                       {"headers", &Target::headers}};
    if (key == "set" && settings.count(name)) {
      *settings[name] = value;
    } else if (key == "target") {
      build.targets[name].sourceDir = value;
    } else if (lists.count(key)) {
      auto& list = build.targets[name].*lists[key];
      for (auto& item : SplitList(value)) list.push_back(item);
    } else if (!key.empty()) {
      Fail(std::string(path) + ": unknown line: " + line);
    }
  }
  for (auto& lib : SplitList(build.curses)) build.cursesLibraries.insert(lib);
  return build;
}

std::string Quote(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string Run(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string output;
  if (!pipe) {
    Fail("cannot run " + command);
    return output;
  }
  char buffer[65536];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) output.append(buffer, n);
  if (pclose(pipe.release()) != 0) Fail("failed: " + command);
  return output;
}

std::string Canonical(const std::string& path, const std::string& base) {
  fs::path p(path);
  if (p.is_relative()) p = fs::path(base) / p;
  return fs::weakly_canonical(p).string();
}

bool Under(const std::string& path, const std::string& dir) {
  return path.size() > dir.size() && path.starts_with(dir) && path[dir.size()] == '/';
}

// The files each object was built from, as the build tool recorded them from the compiler's
// dependency output; the first one is the source.
using Deps = std::map<std::string, std::vector<std::string>>;

Deps NinjaDeps(const Build& build) {
  Deps deps;
  std::istringstream in(Run(Quote(build.ninja) + " -C " + Quote(build.buildDir) + " -t deps"));
  std::string line, object;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    if (line[0] != ' ') {
      object = Canonical(line.substr(0, line.find(": #deps")), build.buildDir);
      deps[object];
      if (line.ends_with("(STALE)")) Fail(object + ": dependencies out of date; build again");
    } else {
      deps[object].push_back(Canonical(line.substr(line.find_first_not_of(' ')), build.buildDir));
    }
  }
  return deps;
}

// Make-style depfile beside the object (other generators): "obj: dep dep \<newline> dep".
std::vector<std::string> DepFile(const std::string& object, const std::string& buildDir) {
  std::ifstream in(object + ".d");
  std::vector<std::string> files;
  std::string word, text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (size_t i = 0; i <= text.size(); ++i) {
    char c = i < text.size() ? text[i] : ' ';
    if (c == '\\' && i + 1 < text.size() && text[i + 1] != '\n') {
      word += text[++i];
    } else if (c == '\\' || c == ' ' || c == '\t' || c == '\n') {
      if (!word.empty() && !word.ends_with(":")) files.push_back(Canonical(word, buildDir));
      word.clear();
    } else {
      word += c;
    }
  }
  return files;
}

// The commands the build runs: Ninja's, else the link lines CMake leaves for make.
std::string BuildCommands(const Build& build) {
  if (build.generator == "Ninja")
    return Run(Quote(build.ninja) + " -C " + Quote(build.buildDir) + " -t commands");
  std::string commands;
  std::error_code error;
  for (auto& entry : fs::recursive_directory_iterator(build.buildDir, error))
    if (entry.path().filename() == "link.txt") {
      std::ifstream in(entry.path());
      commands += std::string(std::istreambuf_iterator<char>(in), {}) + "\n";
    }
  return commands;
}

bool IsCursesHeader(const fs::path& header) {
  static const std::set<std::string> names = {
      "curses.h",  "ncurses.h", "ncurses_dll.h", "term.h",    "termcap.h", "unctrl.h",   "term_entry.h",
      "tic.h",     "form.h",    "menu.h",        "panel.h",   "eti.h",     "nc_tparm.h", "cursesapp.h",
      "cursesf.h", "cursesm.h", "cursesp.h",     "cursesw.h", "cursslk.h", "etip.h"};
  for (auto& part : header.parent_path())
    if (part.string().starts_with("ncurses")) return true;
  return names.count(header.filename().string()) > 0;
}

// The calls that reach a symbol by its name at run time, past every check here.
bool IsLoaderCall(const std::string& symbol) {
  static const std::set<std::string> names = {
      "dlopen", "dlmopen", "dlsym", "dlvsym", "__libc_dlopen_mode", "__libc_dlsym"};
  return names.count(symbol) > 0;
}

// What an out-of-date object read is not what its source reads now.
bool UpToDate(const std::string& object, const std::vector<std::string>& files) {
  std::error_code error;
  auto built = fs::last_write_time(object, error);
  if (error) return false;
  for (auto& file : files) {
    auto changed = fs::last_write_time(file, error);
    if (error || changed > built) return false;
  }
  return true;
}

std::string Demangle(const std::string& symbol) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status),
                                              std::free);
  return status == 0 && name ? name.get() : symbol;
}

struct Symbols {
  // symbol -> the targets that define it; a weak definition counts only where no strong one is
  std::map<std::string, std::set<std::string>> strong, weak;
  std::map<std::string, std::set<std::pair<std::string, std::string>>> wanted;  // target -> (symbol, object)
};

void ReadSymbols(const Build& build, const std::string& name, const std::vector<std::string>& objects,
                 Symbols& symbols) {
  std::string command = Quote(build.nm) + " -P -A";
  bool any = false;
  for (auto& object : objects)
    if (fs::exists(object)) {  // a missing one is told as unbuilt already
      command += ' ' + Quote(object);
      any = true;
    }
  if (!any) return;
  std::istringstream in(Run(command));
  std::string line;
  while (std::getline(in, line)) {
    auto colon = line.rfind(": ");
    if (colon == std::string::npos) continue;
    std::istringstream fields(line.substr(colon + 2));
    std::string symbol, type;
    fields >> symbol >> type;
    if (type == "U" || type == "w" || type == "v") {
      symbols.wanted[name].emplace(symbol, line.substr(0, colon));
    } else if (type == "W" || type == "V") {
      // The target's own calls reach whichever definition the linker keeps.
      symbols.weak[symbol].insert(name);
      symbols.wanted[name].emplace(symbol, line.substr(0, colon));
    } else if (type == "u" || (type.size() == 1 && std::isupper(type[0]))) {
      symbols.strong[symbol].insert(name);
    }
  }
}

class Checker {
 public:
  size_t Headers() const { return headers_; }
  size_t Taken() const { return taken_; }

  Checker(const Build& build, const TLayerTable& table) : build_(build), table_(table) {
    for (auto& row : table.Rows) {
      std::string folder = Canonical(row.Folder, build.sourceRoot);
      if (!Under(folder, build.layerRoot) && folder != build.layerRoot) continue;
      auto [it, fresh] = owner_.emplace(folder, row.Name);
      if (!fresh) Fail("folder " + row.Folder + " belongs to both " + it->second + " and " + row.Name);
    }
  }

  // The map shows each row of the table as it stands there, and no other.
  void CheckMap() {
    if (build_.map.empty()) return;
    std::vector<TLayerRow> shown = ReadMapRows(build_.map, Fail);
    std::map<std::string, const TLayerRow*> byName;
    for (auto& row : shown) byName[row.Name] = &row;
    std::string map = Shown(Canonical(build_.map, "/")), table = Shown(Canonical(table_.Path, "/"));
    for (auto& row : table_.Rows) {
      auto found = byName.find(row.Name);
      if (found == byName.end()) {
        if (!shown.empty()) Fail(map + " does not show the row of " + row.Name + " (" + table + ")");
        continue;
      }
      const TLayerRow& mine = *found->second;
      if (mine.Folder != row.Folder || mine.Uses != row.Uses)
        Fail(map + ":" + std::to_string(mine.Line) + ": " + row.Name + " shown in " + mine.Folder +
             " using " + Joined(mine.Uses) + "; " + table + ":" + std::to_string(row.Line) + " says " +
             row.Folder + " using " + Joined(row.Uses));
      byName.erase(found);
    }
    for (auto& [name, row] : byName)
      Fail(map + ":" + std::to_string(row->Line) + ": " + name + " has no row in " + table);
  }

  // Every target has a row, is built from its folder, and links what its row gives it.
  void CheckTargets() {
    std::set<std::string> built;
    for (auto& [name, target] : build_.targets) {
      built.insert(name);
      const TLayerRow* row = table_.Find(name);
      if (!row) {
        std::string from =
            target.sources.empty() ? target.sourceDir : Canonical(target.sources[0], target.sourceDir);
        Fail("target " + name + " (built from " + Shown(from) + ") has no row in " + TableName() +
             ", so nothing says what it may use");
        continue;
      }
      CheckSources(name, target, *row);
      CheckLinks(name, target);
    }
    for (auto& [folder, name] : owner_)
      if (!built.count(name) && fs::is_directory(folder))
        Fail(TableName() + " gives " + name + " the folder " + Shown(folder) +
             ", but no such target is built");
  }

  void CheckIncludes() {
    Deps deps = build_.generator == "Ninja" ? NinjaDeps(build_) : Deps();
    for (auto& [name, target] : build_.targets) {
      std::set<std::string> usable = table_.Usable(name);
      bool curses = table_.Curses.count(name) > 0;
      for (auto* list : {&target.objects, &target.headers}) {
        bool alone = list == &target.headers;
        for (auto& rawObject : *list) {
          std::string object = Canonical(rawObject, build_.buildDir);
          auto found = deps.find(object);
          std::vector<std::string> files =
              found != deps.end() ? found->second : DepFile(object, build_.buildDir);
          if (files.empty()) {
            Fail(Shown(object) + ": no dependency record; build first");
            continue;
          }
          for (auto& file : files) read_.insert(file);
          // A header compiled alone is named as the header: "x.h.cpp" reads "x.h".
          std::string source = Shown(files[0]) + " (" + name + ")";
          for (size_t i = 1; alone && i < files.size(); ++i)
            if (fs::path(files[i]).filename() == fs::path(files[0]).stem())
              source = Shown(files[i]) + " (" + name + ", compiled alone)";
          source_[object] = source;
          if (!alone) sourceFile_[object] = files[0];
          if (!UpToDate(object, files)) {
            Fail(Shown(object) + ": older than what it was built from; build first");
            continue;
          }
          headers_ += files.size() - 1;
          for (size_t i = 1; i < files.size(); ++i) CheckHeader(name, usable, curses, source, files[i]);
        }
      }
    }
  }

  void CheckUnreadFiles() {
    std::error_code error;
    for (auto& entry : fs::recursive_directory_iterator(build_.layerRoot, error)) {
      std::string path = Canonical(entry.path().string(), "/");
      if (entry.is_regular_file() && !read_.count(path))
        Fail(Shown(path) +
             (entry.path().extension() == ".cpp" ? ": no target builds it" : ": no object reads it") +
             ", so nothing checks what it includes");
    }
  }

  void CheckSymbols() {
    Symbols symbols;
    for (auto& [name, target] : build_.targets) {
      std::vector<std::string> objects = target.objects;
      objects.insert(objects.end(), target.headers.begin(), target.headers.end());
      if (!objects.empty()) ReadSymbols(build_, name, objects, symbols);
    }
    for (auto& [name, wanted] : symbols.wanted) {
      std::set<std::string> usable = table_.Usable(name);
      for (auto& [symbol, object] : wanted) {
        std::string where = Canonical(object, build_.buildDir);
        where = source_.count(where) ? source_[where] : Shown(where) + " (" + name + ")";
        if (IsLoaderCall(symbol) && !Loads(object))
          Fail(where + " calls " + symbol + "; only " + Joined({table_.Dlopen.begin(), table_.Dlopen.end()}) +
               " may open a library at run time (" + TableName() + ", dlopen:)");
        auto found = symbols.strong.find(symbol);
        if (found == symbols.strong.end()) found = symbols.weak.find(symbol);
        if (found == symbols.weak.end()) continue;  // from outside the tree
        ++taken_;
        bool allowed = false;
        for (auto& definer : found->second) allowed = allowed || usable.count(definer);
        if (!allowed)
          Fail(where + " uses " + Demangle(symbol) + " of " + *found->second.begin() + ", which " + name +
               " may not use");
      }
    }
  }

  // Symbols named at link time escape the objects' symbol tables.
  void CheckLinkerOptions() {
    static const std::regex named(R"((^|[ ,'"=])(-?-defsym|-?-wrap|--just-symbols|-?-alias)([ ,=]|$))");
    std::istringstream in(BuildCommands(build_));
    std::string line;
    while (std::getline(in, line)) {
      std::smatch match;
      if (std::regex_search(line, match, named)) {
        std::string output =
            line.find(" -o ") != std::string::npos ? line.substr(line.find(" -o ") + 4) : line;
        output = output.substr(0, output.find(' '));
        Fail("the build gives the linker " + match[2].str() + " (for " +
             Shown(Canonical(output, build_.buildDir)) +
             "): a symbol named there escapes the check of who uses whom");
      }
    }
  }

 private:
  std::string TableName() const { return Shown(Canonical(table_.Path, "/")); }

  static std::string Joined(const std::vector<std::string>& Names) {
    std::string text;
    for (auto& name : Names) text += (text.empty() ? "" : " ") + name;
    return text.empty() ? "nothing" : text;
  }

  bool Loads(const std::string& object) const {
    auto found = sourceFile_.find(Canonical(object, build_.buildDir));
    return found != sourceFile_.end() && table_.Dlopen.count(Shown(found->second));
  }

  // A library of src/ or the program's own file there.
  bool IsLayer(const std::string& name) const {
    const TLayerRow* row = table_.Find(name);
    return row && Under(Canonical(row->Folder, build_.sourceRoot), build_.layerRoot);
  }

  void CheckSources(const std::string& name, const Target& target, const TLayerRow& row) {
    std::string folder = Canonical(row.Folder, build_.sourceRoot);
    bool layer = IsLayer(name);
    for (auto& raw : target.sources) {
      std::string source = Canonical(raw, target.sourceDir);
      std::string ext = fs::path(source).extension().string();
      if (ext != ".cpp" && ext != ".h")
        Fail(name + " is built from " + Shown(source) + ", which is no source file of the tree");
      else if (layer && source != folder && fs::path(source).parent_path() != folder)
        Fail(name + " is built from " + Shown(source) + ", outside its folder " + row.Folder);
      else if (!layer && Under(source, build_.layerRoot))
        Fail(name + " is built from " + Shown(source) + ", which only the library of its folder may be");
    }
  }

  void CheckLinks(const std::string& name, const Target& target) {
    std::set<std::string> usable = table_.Usable(name);
    std::set<std::string> items;
    for (auto* list : {&target.links, &target.interface})
      for (auto& raw : *list) items.insert(LinkItem(raw));
    for (auto& item : items) {
      std::string library = item.starts_with("-l") ? item.substr(2) : item;
      if (build_.targets.count(library)) {
        if (!usable.count(library))
          Fail(name + " links " + library + ", which its row in " + TableName() + " does not let it use");
      } else if (build_.cursesLibraries.count(item)) {
        if (!table_.Curses.count(name))
          Fail(name + " links curses (" + item + "); only " +
               Joined({table_.Curses.begin(), table_.Curses.end()}) + " may (" + TableName() + ", curses:)");
      } else if (!item.starts_with("-") && fs::path(item).is_absolute() &&
                 (Under(Canonical(item, "/"), build_.buildDir) ||
                  Under(Canonical(item, "/"), build_.sourceRoot))) {
        Fail(name + " links the file " + Shown(Canonical(item, "/")) + " of the tree rather than a target");
      }
    }
  }

  void CheckHeader(const std::string& name, const std::set<std::string>& usable, bool curses,
                   const std::string& source, const std::string& header) {
    if (Under(header, build_.layerRoot)) {
      auto owner = owner_.find(fs::path(header).parent_path().string());
      if (owner == owner_.end())
        Fail(source + " reads " + Shown(header) + ", which is in no target's folder");
      else if (!usable.count(owner->second))
        Fail(source + " reads " + Shown(header) + " of " + owner->second + ", which " + name +
             " may not use");
    } else if (Under(header, build_.sourceRoot)) {
      if (IsLayer(name)) Fail(source + " reads " + Shown(header) + ", which is outside every library");
    } else if (!Under(header, build_.buildDir) && !curses && IsCursesHeader(header)) {
      Fail(source + " reads the curses header " + header + "; only " +
           Joined({table_.Curses.begin(), table_.Curses.end()}) + " may");
    }
  }

  std::string Shown(const std::string& path) const {
    for (auto* root : {&build_.buildDir, &build_.sourceRoot})
      if (Under(path, *root)) return path.substr(root->size() + 1);
    return path;
  }

  const Build& build_;
  const TLayerTable& table_;
  size_t headers_ = 0, taken_ = 0;            // what was checked, to show the check saw something
  std::map<std::string, std::string> owner_;  // folder -> target
  std::set<std::string> read_;
  std::map<std::string, std::string> source_;      // object -> its source, as shown
  std::map<std::string, std::string> sourceFile_;  // object -> its source file
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: layers_check TABLE\n";
    return 2;
  }
  Build build = ReadBuild(argv[1]);
  if (failures) return 1;
  build.sourceRoot = Canonical(build.sourceRoot, "/");
  build.layerRoot = Canonical(build.layerRoot, "/");
  build.buildDir = Canonical(build.buildDir, "/");
  TLayerTable table = ReadLayerTable(build.table, Fail);
  if (failures) return 1;
  Checker checker(build, table);
  checker.CheckMap();
  checker.CheckTargets();
  checker.CheckIncludes();
  checker.CheckUnreadFiles();
  checker.CheckSymbols();
  checker.CheckLinkerOptions();
  if (failures) {
    std::cerr << "layers: " << failures << " failure(s) against " << build.table << "\n";
    return 1;
  }
  if (checker.Headers() == 0 || checker.Taken() == 0) {
    std::cerr << "layers: no header read or no symbol taken across targets: nothing was checked\n";
    return 1;
  }
  std::cout << "layers: " << build.targets.size() << " targets keep to their rows of " << build.table
            << " in their links, the " << checker.Headers() << " headers their objects and headers read"
            << " and the " << checker.Taken() << " symbols they resolve in the tree\n";
  return 0;
}
