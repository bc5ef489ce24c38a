// Cost of opening the file dialog on a large directory: the dialog is built and given its
// record as the open command does, on a scratch directory of 40,000 files: with "*.Kor", of
// which two match, and with "*.txt", which all of them match (the list sorted and shown
// whole). For the system calls behind it: strace -c -f on the program (see README).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tui/dialogs/dir_search.h"
#include "tui/dialogs/file_dialog.h"
#include "tui/dialogs/file_list.h"
#include "support/scratch_dir.h"

namespace {

struct TScratch {
  TScratchDir Scratch;
  std::string Dir;
  explicit TScratch(int files) {
    Scratch.Make("filedlg-bench", true);
    Dir = Scratch.Str();
    for (int i = 0; i < files; ++i) {
      std::string name = Dir + "/f" + std::to_string(i) + ".txt";
      close(open(name.c_str(), O_CREAT | O_WRONLY, 0644));
    }
    close(open((Dir + "/a.Kor").c_str(), O_CREAT | O_WRONLY, 0644));
    close(open((Dir + "/b.Kor").c_str(), O_CREAT | O_WRONLY, 0644));
    std::filesystem::create_directory(Dir + "/sub");
  }
};

TScratch& Scratch() {
  static TScratch s(40000);
  return s;
}

void OpenDialog(benchmark::State& state, const char* filter) {
  Scratch();
  size_t shown = 0;
  for (auto _ : state) {
    TFileNameRec rec(filter);
    auto* d = new TFileDialog(filter, "Open file", "~N~ame", fdOpenButton, 100);
    d->SetData(&rec);
    shown = d->FileList->List.size();
    delete d;
  }
  state.counters["entries"] = static_cast<double>(shown);
}
BENCHMARK_CAPTURE(OpenDialog, two_match, "*.Kor")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenDialog, all_match, "*.txt")->Unit(benchmark::kMillisecond);

void ReadLargeDirectory(benchmark::State& state, const char* filter) {
  Scratch();
  std::vector<TSearchRec> list;
  std::string error;
  for (auto _ : state) ReadDirectory(Scratch().Dir, filter, list, error);
  state.counters["entries"] = static_cast<double>(list.size());
}
BENCHMARK_CAPTURE(ReadLargeDirectory, two_match, "*.Kor")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadLargeDirectory, all_match, "*.txt")->Unit(benchmark::kMillisecond);

}  // namespace
