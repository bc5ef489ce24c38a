// The cost of a recovery copy of a 1 MB and a 200 MB text. The copy is taken at idle time in
// slices and written by a thread, so what a key can wait for is one slice: "slice_max_ms" is
// the longest idle step (the key path's share), "slices" their number, "taken_ms" all
// slices together, and "written_ms" what the writer thread needs after the last slice
// (the rest of the writing, fsync, rename) while keys go on. The time of an iteration is
// the whole copy, from the pause to the copy in place.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "support/scratch_dir.h"
#include "tui/editor/emergency_dirs.h"
#include "tui/editor/file_editor.h"
#include "tui/editor/recovery_keeper.h"

namespace {
using TClock = std::chrono::steady_clock;

double Ms(TClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_RecoveryCopy(benchmark::State& state) {
  TScratchDir scratch("recovery-bench", false);
  SetEmergencyDirs({(scratch.Path() / "state").string()}, "");
  RecoverySettings.Enabled = true;
  auto now = TClock::now();
  RecoveryClock = [&] { return now; };
  auto e = std::make_unique<TFileEditor>(TRect(0, 0, 78, 21), nullptr, nullptr, nullptr, "");
  std::string text;
  const std::string line(79, 'x');
  while (text.size() + 80 <= static_cast<size_t>(state.range(0)) << 20) text.append(line).push_back('\n');
  e->SetEditorText(text);
  double sliceMax = 0, taken = 0, written = 0;
  int64_t slices = 0;
  for (auto _ : state) {
    TEvent key = TEvent::Key('k');
    e->Modified = true;
    e->HandleEvent(key);
    RecoveryIdle();  // the change is seen
    now += std::chrono::milliseconds(RecoverySettings.IdleMs);
    for (;;) {
      auto t0 = TClock::now();
      int wait = RecoveryIdle();
      double ms = Ms(TClock::now() - t0);
      if (wait == 1) {  // the writer is a part behind: the program waits for input meanwhile
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      sliceMax = std::max(sliceMax, ms);
      taken += ms;
      ++slices;
      if (wait != 0) break;
    }
    auto t0 = TClock::now();
    RecoveryFlush(false);
    written += Ms(TClock::now() - t0);
    if (RecoveryCopyName(e.get()).empty()) state.SkipWithError("no copy was written");
  }
  double n = static_cast<double>(state.iterations());
  state.counters["slice_max_ms"] = sliceMax;
  state.counters["slices"] = static_cast<double>(slices) / n;
  state.counters["taken_ms"] = taken / n;
  state.counters["written_ms"] = written / n;
  e->Modified = false;
  e.reset();
  RecoveryFlush(false);
  RecoverySettings.Enabled = false;
  RecoveryClock = [] { return TClock::now(); };
  SetEmergencyDirs({}, "");
}
BENCHMARK(BM_RecoveryCopy)->Arg(1)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
