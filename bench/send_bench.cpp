// One whole F9 send (parse the selected listing, build the message, unpack the packet,
// append, pack) against the bare unzip + zip runs on the same files, as a ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "listing/parser.h"
#include "listing/text_blocks.h"
#include "mailer/listing_mailer.h"
#include "qwk/reply_packet.h"
#include "qwk/run_tool.h"
#include "support/example_listing.h"
#include "support/files.h"
#include "support/scratch_dir.h"

namespace {

using TClock = std::chrono::steady_clock;

const std::string Listing = ToCrLf(example::Listing);

// A scratch directory holding ZRK.REP and ZRK.MSG after Messages earlier sends.
struct TScratch {
  TScratchDir Dir{"send-bench", true};
  std::string Msg, Rep;
  explicit TScratch(int Messages) {
    ListingMailer.Init();
    ListingMailer.SendOptions.UserID = "Ann Example";
    HeaderLine = UploadHeader;
    TGapBuffer editor;
    editor.SetText(Listing);
    SendOnce(editor);
    if (Messages > 1) {
      // The same message again and again, packed once.
      const std::string one = ReadFile("ZRK.MSG");
      std::string many = one.substr(0, 128);
      for (int i = 0; i < Messages; ++i) many += one.substr(128);
      WriteFile("ZRK.MSG", many);
      std::remove("ZRK.REP");
      RunTool(ArchiverSettings.PkzipPath, " ZRK.REP  ZRK.MSG");
    }
    Msg = ReadFile("ZRK.MSG");
    Rep = ReadFile("ZRK.REP");
  }
  void Restore() const {
    WriteFile("ZRK.MSG", Msg);
    WriteFile("ZRK.REP", Rep);
  }
  // What F9 does once the dialogs are confirmed.
  static void SendOnce(TGapBuffer& editor) {
    editor.SelStart = 0;
    editor.SelEnd = editor.BufLen;
    ParseListing(editor);
    const char *t1, *t2;
    uint16_t l1, l2;
    GetTextBlocks(editor, t1, l1, t2, l2);
    ListingMailer.Send(t1, l1, t2, l2);
  }
};

void BM_WholeSendAgainstBareTools(benchmark::State& state) {
  TScratch scratch(static_cast<int>(state.range(0)));
  if (ArchiverSettings.PkzipPath.empty() || ArchiverSettings.PkunzipPath.empty()) {
    state.SkipWithError("zip or unzip not found along PATH");
    return;
  }
  TGapBuffer editor;
  editor.SetText(Listing);
  const std::string unpackTail = " -oC ZRK.REP  ZRK.MSG", packTail = " ZRK.REP  ZRK.MSG";
  double whole = 0, bare = 0;
  for (auto _ : state) {
    scratch.Restore();
    auto t0 = TClock::now();
    TScratch::SendOnce(editor);
    auto t1 = TClock::now();
    if (ReadFile("ZRK.REP").size() <= scratch.Rep.size()) {
      state.SkipWithError("the send did not pack a message");
      break;
    }

    scratch.Restore();
    auto t2 = TClock::now();
    int unpacked = RunTool(ArchiverSettings.PkunzipPath, unpackTail);
    int packed = RunTool(ArchiverSettings.PkzipPath, packTail);
    auto t3 = TClock::now();
    if (unpacked != 0 || packed != 0) {
      state.SkipWithError("bare unzip or zip failed");
      break;
    }
    const double w = std::chrono::duration<double>(t1 - t0).count();
    whole += w;
    bare += std::chrono::duration<double>(t3 - t2).count();
    state.SetIterationTime(w);
  }
  if (bare > 0) {
    const double n = static_cast<double>(state.iterations());
    state.counters["whole_ms"] = 1000 * whole / n;
    state.counters["bare_ms"] = 1000 * bare / n;
    state.counters["ratio"] = whole / bare;
  }
}
// Messages already in the packet: a fresh one, and a long-used one.
BENCHMARK(BM_WholeSendAgainstBareTools)->Arg(1)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
