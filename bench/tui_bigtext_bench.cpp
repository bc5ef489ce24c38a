// The editor's per-key work on texts of 1, 10 and 50 MB of 80-column lines, without a
// terminal: a key typed at the top, a page down, a draw of the view, the cursor to the
// end and back, a draw of a text without line ends, a search that runs to the end, keys
// typed at both ends in turn. Only the last two should grow with the text.
#include <benchmark/benchmark.h>

#include <string>

#include "tui/editor/editor.h"

namespace {

std::string Text(int64_t megabytes) {
  const std::string line =
      "abcdefghij klmnopqrst uvwxyz 0123456789 ABCDEFGHIJ KLMNOPQRST UVWXYZ abcdefghi\n";
  std::string text;
  text.reserve(static_cast<size_t>(megabytes) << 20);
  while (text.size() + line.size() <= static_cast<size_t>(megabytes) << 20) text += line;
  return text;
}

struct TBigEditor {
  TEditor Editor{TRect(0, 0, 78, 21), nullptr, nullptr, nullptr, 0};
  explicit TBigEditor(int64_t megabytes) { Editor.SetEditorText(Text(megabytes)); }
  void Key(uint16_t code) {
    TEvent e = TEvent::Key(code);
    Editor.HandleEvent(e);
  }
};

void BM_TypeAtTheTop(benchmark::State& state) {
  TBigEditor b(state.range(0));
  for (auto _ : state) {
    b.Key('x');
    b.Key(kbBack);
  }
}
BENCHMARK(BM_TypeAtTheTop)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_PageDown(benchmark::State& state) {
  TBigEditor b(state.range(0));
  b.Key(kbPgDn);  // away from the start, so that each page really moves
  for (auto _ : state) {
    b.Key(kbPgDn);
    b.Key(kbPgUp);
  }
}
BENCHMARK(BM_PageDown)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_ToTheEndAndBack(benchmark::State& state) {
  TBigEditor b(state.range(0));
  for (auto _ : state) {
    b.Key(kbCtrlPgDn);
    b.Key(kbCtrlPgUp);
  }
}
BENCHMARK(BM_ToTheEndAndBack)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

// A key typed at the end, then one at the top: the first edit after a jump brings the gap
// along, so this one does grow with the text (two moves of all of it per round).
void BM_TypeAtBothEnds(benchmark::State& state) {
  TBigEditor b(state.range(0));
  for (auto _ : state) {
    b.Key(kbCtrlPgDn);
    b.Key('x');
    b.Key(kbCtrlPgUp);
    b.Key('x');
  }
}
BENCHMARK(BM_TypeAtBothEnds)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_DrawAtTheEnd(benchmark::State& state) {
  TBigEditor b(state.range(0));
  b.Key(kbCtrlPgDn);
  for (auto _ : state) b.Editor.Draw();
}
BENCHMARK(BM_DrawAtTheEnd)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_DrawOneLongLine(benchmark::State& state) {
  TEditor e(TRect(0, 0, 78, 21), nullptr, nullptr, nullptr, 0);
  e.SetEditorText(std::string(static_cast<size_t>(state.range(0)) << 20, 'x'));
  for (auto _ : state) e.Draw();
}
BENCHMARK(BM_DrawOneLongLine)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_SearchToTheEnd(benchmark::State& state) {
  TBigEditor b(state.range(0));
  b.Editor.SetCurPtr(b.Editor.BufLen, false);
  b.Editor.InsertText("needle", false);
  for (auto _ : state) {
    b.Editor.SetCurPtr(0, false);
    benchmark::DoNotOptimize(b.Editor.Search("NEEDLE", 0));
  }
}
BENCHMARK(BM_SearchToTheEnd)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
