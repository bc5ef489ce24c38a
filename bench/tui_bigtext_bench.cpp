// The editor's per-key work on texts of 1, 10 and 50 MB of 80-column lines of word text,
// without a terminal: a key typed at the top, a page down, a draw of the view, the cursor
// to the end and back, a draw of a text without line ends, a search that runs to the end
// (through a text full of the first letter in both cases), keys typed at both ends in
// turn. Only the last two should grow with the text. Then long lines: one line of 10 KB to
// 10 MB pasted and drawn (linear in the paste), and a key typed and taken back at the end
// of a 16 MB line, drawn (independent of the line's length).
#include <benchmark/benchmark.h>

#include <iterator>
#include <memory>
#include <string>

#include "tui/editor/editor.h"

namespace {

// English-like text: common words in a fixed random order, one space between.
std::string Words(size_t size) {
  static const char* const words[] = {
      "the", "of", "and", "to", "in", "is", "that", "it", "was", "for", "on", "are", "with",
      "as", "be", "at", "by", "this", "not", "but", "from", "or", "have", "an", "they", "one",
      "you", "were", "all", "there", "would", "their", "when", "will", "no", "more", "if",
      "said", "about", "into", "can", "only", "other", "new", "some", "time", "then", "now",
      "North", "Nations", "November", "Monday", "nine", "nothing", "number", "night", "name",
      "near", "known", "enough", "conference", "moderator", "listing", "message", "upload"};
  std::string out;
  out.reserve(size + 16);
  uint32_t seed = 22;
  while (out.size() < size) {
    seed = seed * 1103515245u + 12345u;
    out += words[(seed >> 16) % std::size(words)];
    out += ' ';
  }
  out.resize(size);
  return out;
}

std::string Text(int64_t megabytes) {
  const std::string words = Words(1 << 20);
  std::string text;
  text.reserve(static_cast<size_t>(megabytes) << 20);
  for (size_t at = 0; text.size() + 80 <= static_cast<size_t>(megabytes) << 20; at = (at + 97) % (words.size() - 80))
    text.append(words, at, 79).push_back('\n');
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

// One line of state.range(0) KB pasted into a short text, and the view drawn.
void BM_PasteOneLine(benchmark::State& state) {
  const std::string paste = Words(static_cast<size_t>(state.range(0)) << 10);
  for (auto _ : state) {
    state.PauseTiming();
    auto e = std::make_unique<TEditor>(TRect(0, 0, 78, 21), nullptr, nullptr, nullptr, 0);
    e->SetEditorText("first line\n");
    state.ResumeTiming();
    e->PasteText(paste);
    e->Draw();
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(paste.size()));
}
BENCHMARK(BM_PasteOneLine)->Arg(10)->Arg(100)->Arg(1024)->Arg(10240)->Unit(benchmark::kMillisecond);

// A key typed and taken back at the end of a line of state.range(0) MB, the view drawn.
void BM_TypeAtTheEndOfALongLine(benchmark::State& state) {
  TEditor e(TRect(0, 0, 78, 21), nullptr, nullptr, nullptr, 0);
  e.SetEditorText(Words(static_cast<size_t>(state.range(0)) << 20) + "\nlast line\n");
  TEvent end = TEvent::Key(kbEnd);
  e.HandleEvent(end);
  for (auto _ : state) {
    TEvent k = TEvent::Key('x'), back = TEvent::Key(kbBack);
    e.HandleEvent(k);
    e.Draw();
    e.HandleEvent(back);
    e.Draw();
  }
}
BENCHMARK(BM_TypeAtTheEndOfALongLine)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
