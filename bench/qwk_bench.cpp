// Cost of one send into a large reply file: the walk to the end (one 128-byte read per
// message), and the whole send (unpack, append, pack) against the bare unzip + zip runs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "qwk/record/reply_file.h"
#include "qwk/archive/reply_packet.h"
#include "qwk/tools/run_tool.h"
#include "support/files.h"
#include "support/scratch_dir.h"

namespace {

const std::string Blanks12(12, ' ');

// Runs in a scratch directory of its own for the life of the process.
struct TScratch {
  TScratchDir Dir{"bench", true};
  TScratch() { InitArchiverSettings(); }
};
TScratch& Scratch() {
  static TScratch s;
  return s;
}


// Text of words from a small vocabulary in a fixed pseudo-random order: it compresses about
// as well as real mail, where one repeated byte would make zip's work look far cheaper.
std::string VariedText(unsigned& seed, size_t length) {
  static const char* const words[] = {"conference", "moderator", "board", "garden", "the", "of", "and",
                                      "tips", "growing", "weekly", "members", "topics", "reply", "mail",
                                      "network", "list", "update", "sysop", "questions", "answers"};
  std::string text;
  while (text.size() < length) {
    seed = seed * 1103515245u + 12345u;
    text += words[(seed >> 16) % (sizeof words / sizeof *words)];
    text += (seed >> 8) % 9 == 0 ? '\xE3' : ' ';
  }
  text.resize(length);
  return text;
}

// A reply file of Count messages of 1 to 3 text blocks each, as the mailer writes them.
std::string MakeReplyFile(int count) {
  std::string file(128, ' ');
  file.replace(0, 3, "ZRK");
  unsigned seed = 2024;
  for (int i = 0; i < count; ++i) {
    std::string h(128, ' ');
    std::string blocks = std::to_string(2 + i % 3);
    h.replace(116, blocks.size(), blocks);
    file += h + VariedText(seed, (1 + i % 3) * 128);
  }
  return file;
}

void AppendOne() {
  static const std::string body = std::string(276, 'b') + std::string(127, ' ');
  (void)WriteMsgHeader("QUENDRAVIK @ 555 014-7200", "Ann Example", "##Korla Conf List Update", " ", 276, 90, "03-05-24",
                 "09:07", Blanks12, 0, false, false);
  (void)WriteMsgBody(body.data(), 276);
}

void BM_WalkAndAppend(benchmark::State& state) {
  Scratch();
  const int count = static_cast<int>(state.range(0));
  const std::string file = MakeReplyFile(count);
  WriteFile("ZRK.MSG", file);
  for (auto _ : state) {
    if (!OpenReplyFile("ZRK")) state.SkipWithError("open failed");
    AppendOne();
    if (!CloseReplyFile()) state.SkipWithError("close failed");
    state.PauseTiming();
    truncate("ZRK.MSG", static_cast<off_t>(file.size()));
    state.ResumeTiming();
  }
  state.SetComplexityN(count);
  state.counters["per_message"] =
      benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WalkAndAppend)->RangeMultiplier(2)->Range(625, 10000)->Complexity(benchmark::oN);

// One 128-byte pread at each message header, as the walk once read them: what its reads
// through a window are measured against.
void BM_HeaderReadsOnly(benchmark::State& state) {
  Scratch();
  const int count = static_cast<int>(state.range(0));
  WriteFile("ZRK.MSG", MakeReplyFile(count));
  for (auto _ : state) {
    int fd = open("ZRK.MSG", O_RDONLY);
    char header[128];
    off_t block = 1;
    for (int i = 0; i < count; ++i) {
      benchmark::DoNotOptimize(pread(fd, header, sizeof header, block * 128));
      block += 2 + i % 3;
    }
    close(fd);
  }
  state.SetComplexityN(count);
  state.counters["per_message"] =
      benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HeaderReadsOnly)->RangeMultiplier(2)->Range(625, 10000)->Complexity(benchmark::oN);

struct TPacket {
  std::string Msg, Rep;
};
const TPacket& Packet5000() {
  static TPacket p = [] {
    Scratch();
    std::remove("ZRK.REP");
    WriteFile("ZRK.MSG", MakeReplyFile(5000));
    RunTool(ArchiverSettings.PkzipPath, " ZRK.REP  ZRK.MSG");
    return TPacket{ReadFile("ZRK.MSG"), ReadFile("ZRK.REP")};
  }();
  return p;
}

void BM_WholeSend5000(benchmark::State& state) {
  const TPacket& p = Packet5000();
  for (auto _ : state) {
    state.PauseTiming();
    WriteFile("ZRK.MSG", p.Msg);
    WriteFile("ZRK.REP", p.Rep);
    state.ResumeTiming();
    if (!OpenReplyPacket("ZRK")) state.SkipWithError("open failed");
    AppendOne();
    if (!CloseReplyPacket("ZRK")) state.SkipWithError("pack failed");
  }
}
BENCHMARK(BM_WholeSend5000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareUnzipZip5000(benchmark::State& state) {
  const TPacket& p = Packet5000();
  for (auto _ : state) {
    state.PauseTiming();
    WriteFile("ZRK.MSG", p.Msg);
    WriteFile("ZRK.REP", p.Rep);
    state.ResumeTiming();
    if (RunTool(ArchiverSettings.PkunzipPath, " -oC ZRK.REP  ZRK.MSG") != 0) state.SkipWithError("unzip failed");
    if (RunTool(ArchiverSettings.PkzipPath, " ZRK.REP  ZRK.MSG") != 0) state.SkipWithError("zip failed");
  }
}
BENCHMARK(BM_BareUnzipZip5000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
