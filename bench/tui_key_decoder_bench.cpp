// Cost of decoding terminal input as it comes in 4 KB reads: a run of Esc bytes (a paste
// without bracketing, a stuck key) and typed text with cursor keys between. Reports the
// fitted complexity, which stays linear.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "tui/driver/key_decoder.h"

namespace {

size_t DecodeInReads(const std::string& input) {
  TKeyDecoder d;
  size_t events = 0;
  TEvent e;
  for (size_t at = 0; at < input.size(); at += 4096) {
    d.Feed(std::string_view(input).substr(at, 4096));
    while (d.Next(e, false)) ++events;
  }
  while (d.Next(e, true)) ++events;
  return events;
}

void BM_EscFlood(benchmark::State& state) {
  const std::string input(static_cast<size_t>(state.range(0)), '\x1b');
  for (auto _ : state) benchmark::DoNotOptimize(DecodeInReads(input));
  state.SetBytesProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_EscFlood)->RangeMultiplier(4)->Range(1 << 10, 1 << 20)->Complexity();

void BM_TextAndKeys(benchmark::State& state) {
  std::string input;
  while (input.size() < static_cast<size_t>(state.range(0)))
    input += "Conference listing text \xc3\xa9\x1b[1;5D\x1b[A\r";
  for (auto _ : state) benchmark::DoNotOptimize(DecodeInReads(input));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(input.size()));
  state.SetComplexityN(static_cast<int64_t>(input.size()));
}
BENCHMARK(BM_TextAndKeys)->RangeMultiplier(4)->Range(1 << 10, 1 << 20)->Complexity();

}  // namespace
