// layers_check TABLE: checks what the compiler and the linker did against the links the build
// states. TABLE is written by layers.cmake at generate time: for every target built from src/,
// its folders, its link libraries and its object files. An object may read the headers of its
// own target and of the targets that target may use (its links and, through them, what they
// link PUBLIC), and may take symbols only from those, a weak definition of its own counting as
// a use of the strong one that replaces it; headers outside the tree are free, except the
// curses ones, which only a target that links curses may read. A file under src/ that no
// object of those targets reads is refused too, since nothing would check its includes, and
// so is an object older than what it was built from.
#include <cxxabi.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Target {
  std::vector<std::string> dirs, links, interface, objects;
};

struct Table {
  std::map<std::string, Target> targets;
  std::string sourceRoot, layerRoot, buildDir, generator, ninja, nm, curses;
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

// "$<LINK_ONLY:x>" is linked but not used; other wrappers are taken as their content.
std::string LinkItem(const std::string& item, bool& linkOnly) {
  linkOnly = item.starts_with("$<LINK_ONLY:");
  if (item.starts_with("$<") && item.ends_with(">")) {
    auto colon = item.find(':');
    if (colon != std::string::npos) return item.substr(colon + 1, item.size() - colon - 2);
  }
  return item;
}

Table ReadTable(const char* path) {
  Table table;
  std::ifstream in(path);
  if (!in) {
    Fail(std::string("cannot read ") + path);
    return table;
  }
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string key, name, value;
    fields >> key >> name;
    std::getline(fields >> std::ws, value);
    std::map<std::string, std::string*> settings = {
        {"source-root", &table.sourceRoot}, {"layer-root", &table.layerRoot},
        {"build-dir", &table.buildDir},     {"generator", &table.generator},
        {"ninja", &table.ninja},            {"nm", &table.nm},
        {"curses-libraries", &table.curses}};
    if (key == "set" && settings.count(name)) {
      *settings[name] = value;
    } else if (key == "dirs") {
      table.targets[name].dirs = SplitList(value);
    } else if (key == "links") {
      table.targets[name].links = SplitList(value);
    } else if (key == "interface") {
      table.targets[name].interface = SplitList(value);
    } else if (key == "objects") {
      table.targets[name].objects = SplitList(value);
    } else if (!key.empty()) {
      Fail(std::string(path) + ": unknown line: " + line);
    }
  }
  for (auto& lib : SplitList(table.curses)) table.cursesLibraries.insert(lib);
  return table;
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

Deps NinjaDeps(const Table& table) {
  Deps deps;
  std::istringstream in(Run(Quote(table.ninja) + " -C " + Quote(table.buildDir) + " -t deps"));
  std::string line, object;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    if (line[0] != ' ') {
      object = Canonical(line.substr(0, line.find(": #deps")), table.buildDir);
      deps[object];
      if (line.ends_with("(STALE)")) Fail(object + ": dependencies out of date; build again");
    } else {
      deps[object].push_back(Canonical(line.substr(line.find_first_not_of(' ')), table.buildDir));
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

// The targets an object of `name` may use: itself, its links, and what those link PUBLIC.
std::set<std::string> Usable(const Table& table, const std::string& name) {
  std::set<std::string> usable = {name};
  std::vector<std::string> todo;
  auto follow = [&](const std::vector<std::string>& items) {
    for (auto& raw : items) {
      bool linkOnly;
      std::string item = LinkItem(raw, linkOnly);
      if (!linkOnly && table.targets.count(item) && usable.insert(item).second)
        todo.push_back(item);
    }
  };
  follow(table.targets.at(name).links);
  while (!todo.empty()) {
    std::string next = todo.back();
    todo.pop_back();
    follow(table.targets.at(next).interface);
  }
  return usable;
}

bool LinksCurses(const Table& table, const Target& target) {
  for (auto& raw : target.links) {
    bool linkOnly;
    if (table.cursesLibraries.count(LinkItem(raw, linkOnly))) return true;
  }
  return false;
}

bool IsCursesHeader(const fs::path& header) {
  static const std::set<std::string> names = {
      "curses.h", "ncurses.h", "ncurses_dll.h", "term.h",  "termcap.h", "unctrl.h",
      "term_entry.h", "tic.h", "form.h", "menu.h", "panel.h", "eti.h", "nc_tparm.h",
      "cursesapp.h", "cursesf.h", "cursesm.h", "cursesp.h", "cursesw.h", "cursslk.h", "etip.h"};
  for (auto& part : header.parent_path())
    if (part.string().starts_with("ncurses")) return true;
  return names.count(header.filename().string()) > 0;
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
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? name.get() : symbol;
}

struct Symbols {
  // symbol -> the targets that define it; a weak definition counts only where no strong one is
  std::map<std::string, std::set<std::string>> strong, weak;
  std::map<std::string, std::map<std::string, std::string>> wanted;  // target -> symbol -> object
};

void ReadSymbols(const Table& table, const std::string& name, Symbols& symbols) {
  std::string command = Quote(table.nm) + " -P -A";
  for (auto& object : table.targets.at(name).objects) command += ' ' + Quote(object);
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

  explicit Checker(const Table& table) : table_(table) {
    for (auto& [name, target] : table.targets)
      for (auto& dir : target.dirs) {
        auto [it, fresh] = owner_.emplace(Canonical(dir, "/"), name);
        if (!fresh) Fail("folder " + Shown(dir) + " belongs to both " + it->second + " and " + name);
      }
  }

  void CheckIncludes() {
    Deps deps = table_.generator == "Ninja" ? NinjaDeps(table_) : Deps();
    for (auto& [name, target] : table_.targets) {
      std::set<std::string> usable = Usable(table_, name);
      bool curses = LinksCurses(table_, target);
      for (auto& rawObject : target.objects) {
        std::string object = Canonical(rawObject, table_.buildDir);
        auto found = deps.find(object);
        std::vector<std::string> files =
            found != deps.end() ? found->second : DepFile(object, table_.buildDir);
        if (files.empty()) {
          Fail(Shown(object) + ": no dependency record; build first");
          continue;
        }
        for (auto& file : files) read_.insert(file);
        source_[object] = Shown(files[0]);
        if (!UpToDate(object, files)) {
          Fail(Shown(object) + ": older than what it was built from; build first");
          continue;
        }
        headers_ += files.size() - 1;
        for (size_t i = 1; i < files.size(); ++i)
          CheckHeader(name, usable, curses, Shown(files[0]), files[i]);
      }
    }
  }

  void CheckUnreadHeaders() {
    std::error_code error;
    for (auto& entry : fs::recursive_directory_iterator(table_.layerRoot, error)) {
      std::string path = Canonical(entry.path().string(), "/");
      if (entry.is_regular_file() && entry.path().extension() != ".cpp" && !read_.count(path))
        Fail(Shown(path) + ": no object reads it, so nothing checks what it includes");
    }
  }

  void CheckSymbols() {
    Symbols symbols;
    for (auto& [name, target] : table_.targets)
      if (!target.objects.empty()) ReadSymbols(table_, name, symbols);
    for (auto& [name, wanted] : symbols.wanted) {
      std::set<std::string> usable = Usable(table_, name);
      for (auto& [symbol, object] : wanted) {
        auto found = symbols.strong.find(symbol);
        if (found == symbols.strong.end()) found = symbols.weak.find(symbol);
        if (found == symbols.weak.end()) continue;  // from outside the tree
        ++taken_;
        bool allowed = false;
        for (auto& definer : found->second) allowed = allowed || usable.count(definer);
        std::string where = Canonical(object, table_.buildDir);
        if (source_.count(where)) where = source_[where];
        if (!allowed)
          Fail(Shown(where) + " (" + name + ") uses " + Demangle(symbol) + " of " +
               *found->second.begin() + ", which " + name + " does not link");
      }
    }
  }

 private:
  void CheckHeader(const std::string& name, const std::set<std::string>& usable, bool curses,
                   const std::string& source, const std::string& header) {
    if (Under(header, table_.layerRoot)) {
      auto owner = owner_.find(fs::path(header).parent_path().string());
      if (owner == owner_.end())
        Fail(source + " (" + name + ") reads " + Shown(header) + ", which is in no target's folder");
      else if (!usable.count(owner->second))
        Fail(source + " (" + name + ") reads " + Shown(header) + " of " + owner->second +
             ", which " + name + " does not link");
    } else if (Under(header, table_.sourceRoot)) {
      Fail(source + " (" + name + ") reads " + Shown(header) + ", which is outside every library");
    } else if (!Under(header, table_.buildDir) && !curses && IsCursesHeader(header)) {
      Fail(source + " (" + name + ") reads the curses header " + header +
           "; only a target that links curses may");
    }
  }

  std::string Shown(const std::string& path) const {
    for (auto* root : {&table_.buildDir, &table_.sourceRoot})
      if (Under(path, *root)) return path.substr(root->size() + 1);
    return path;
  }

  const Table& table_;
  size_t headers_ = 0, taken_ = 0;  // what was checked, to show the check saw something
  std::map<std::string, std::string> owner_;  // folder -> target
  std::set<std::string> read_;
  std::map<std::string, std::string> source_;  // object -> its source, as shown
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: layers_check TABLE\n";
    return 2;
  }
  Table table = ReadTable(argv[1]);
  if (failures) return 1;
  table.sourceRoot = Canonical(table.sourceRoot, "/");
  table.layerRoot = Canonical(table.layerRoot, "/");
  table.buildDir = Canonical(table.buildDir, "/");
  Checker checker(table);
  checker.CheckIncludes();
  checker.CheckUnreadHeaders();
  checker.CheckSymbols();
  if (failures) {
    std::cerr << "layers: " << failures
              << " failure(s) against the target_link_libraries of CMakeLists.txt\n";
    return 1;
  }
  if (checker.Headers() == 0 || checker.Taken() == 0) {
    std::cerr << "layers: no header read or no symbol taken across targets: nothing was checked\n";
    return 1;
  }
  std::cout << "layers: " << table.targets.size() << " targets keep to their links in the "
            << checker.Headers() << " headers their objects read and the " << checker.Taken()
            << " symbols they resolve in the tree\n";
  return 0;
}
