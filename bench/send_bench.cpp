// One whole F9 send (parse the selected listing, build the message, unpack the packet,
// check it, append, flush, pack, check the packet) against the bare unzip + zip runs on the
// same files, as a ratio, for packets of 1 to 5,000 messages of varied text (a packet of
// one message repeated would make zip's work look far cheaper than real mail).
//
// The scratch directory is made under $KORMAIL_BENCH_DIR when it is set (e.g. /dev/shm, to
// leave the disk's flush time out), else under /tmp.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "listing/parser.h"
#include "listing/text_blocks.h"
#include "mailer/listing_mailer.h"
#include "qwk/record/qwk_text.h"
#include "qwk/record/reply_file.h"
#include "qwk/archive/reply_packet.h"
#include "qwk/tools/run_tool.h"
#include "support/example_listing.h"
#include "support/files.h"

namespace {

using TClock = std::chrono::steady_clock;

// The flushes a send makes so that a confirmed message survives a crash, done on the bare
// tools' files: the reply file, the new packet and the directory.
bool FlushLikeASend() {
  bool ok = true;
  for (auto [name, flags] : {std::pair{"ZRK.MSG", O_RDONLY}, {"ZRK.REP", O_RDONLY}, {".", O_RDONLY | O_DIRECTORY}}) {
    int fd = open(name, flags);
    ok = fd >= 0 && fsync(fd) == 0 && ok;
    if (fd >= 0) close(fd);
  }
  return ok;
}

// CPU time of this process (not of its children) so far, in seconds.
double OwnCpu() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

const std::string Listing = ToCrLf(example::Listing);

// Words drawn from a small vocabulary with a fixed pseudo-random sequence: text that
// compresses about as well as real mail does.
std::string VariedText(unsigned& seed, size_t length) {
  static const char* const words[] = {
      "conference", "moderator", "board", "garden", "vegetables", "the", "of", "and", "a", "tips",
      "on", "growing", "weekly", "notes", "members", "welcome", "new", "topics", "please", "read",
      "rules", "post", "reply", "mail", "network", "list", "update", "echo", "area", "files",
      "door", "games", "sysop", "hours", "call", "today", "users", "messages", "questions", "answers"};
  std::string text;
  while (text.size() < length) {
    seed = seed * 1103515245u + 12345u;
    const char* w = words[(seed >> 16) % (sizeof words / sizeof *words)];
    text += w;
    text += ((seed >> 8) % 9 == 0) ? QwkLineEnd : ' ';
    if ((seed >> 4) % 13 == 0) text += std::to_string(seed % 10000);
  }
  text.resize(length);
  return text;
}

// A reply file of Messages messages of 200 to 1,400 bytes of varied text each.
std::string VariedReplyFile(int Messages) {
  std::string file = "ZRK" + std::string(125, ' ');
  unsigned seed = 2024;
  for (int i = 0; i < Messages; ++i) {
    const size_t length = 200 + (seed >> 3) % 1200;
    std::string body = VariedText(seed, length);
    char header[QwkBlockSize];
    BuildMsgHeader(header, "QUENDRAVIK @ 555 014-7200", "Ann Example", "##Korla Conf List Update", " ",
                   static_cast<uint16_t>(length), 90, "03-05-24", "09:07", std::string(12, ' '), 0, false, false,
                   static_cast<uint16_t>(i + 1));
    file.append(header, QwkBlockSize);
    file += body + std::string((QwkBlockSize - length % QwkBlockSize) % QwkBlockSize, ' ');
  }
  return file;
}

// A scratch directory holding ZRK.REP and ZRK.MSG with Messages earlier messages.
struct TScratch {
  std::filesystem::path Old = std::filesystem::current_path();
  std::string Dir, Msg, Rep;
  explicit TScratch(int Messages) {
    const char* base = std::getenv("KORMAIL_BENCH_DIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/kormail-send-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp " + pattern);
    Dir = pattern;
    std::filesystem::current_path(Dir);
    ListingMailer.Init();
    ListingMailer.SendOptions.UserID = "Ann Example";
    HeaderLine = UploadHeader;
    WriteFile("ZRK.MSG", VariedReplyFile(Messages));
    RunTool(ArchiverSettings.PkzipPath, " ZRK.REP  ZRK.MSG");
    Msg = ReadFile("ZRK.MSG");
    Rep = ReadFile("ZRK.REP");
  }
  ~TScratch() {
    std::filesystem::current_path(Old);
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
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

// LocalCopy: whether ZRK.MSG is left beside the packet as the last send left it (the send
// then keeps it without unzip) or removed first (the send has to unzip the packet's copy).
void WholeSendAgainstBareTools(benchmark::State& state, bool LocalCopy) {
  TScratch scratch(static_cast<int>(state.range(0)));
  if (ArchiverSettings.PkzipPath.empty() || ArchiverSettings.PkunzipPath.empty()) {
    state.SkipWithError("zip or unzip not found along PATH");
    return;
  }
  TGapBuffer editor;
  editor.SetText(Listing);
  const std::string unpackTail = " -oC ZRK.REP  ZRK.MSG", packTail = " ZRK.REP  ZRK.MSG";
  double whole = 0, bare = 0, own = 0, bareOwn = 0, flush = 0;
  for (auto _ : state) {
    scratch.Restore();
    if (!LocalCopy) std::remove("ZRK.MSG");
    const double c0 = OwnCpu();
    auto t0 = TClock::now();
    TScratch::SendOnce(editor);
    auto t1 = TClock::now();
    own += OwnCpu() - c0;
    if (ReadFile("ZRK.MSG").size() <= scratch.Msg.size() || ReadFile("ZRK.REP") == scratch.Rep) {
      state.SkipWithError("the send did not pack a message");
      break;
    }

    scratch.Restore();
    const double c2 = OwnCpu();
    auto t2 = TClock::now();
    int unpacked = RunTool(ArchiverSettings.PkunzipPath, unpackTail);
    int packed = RunTool(ArchiverSettings.PkzipPath, packTail);
    auto t3 = TClock::now();
    bareOwn += OwnCpu() - c2;
    if (unpacked != 0 || packed != 0) {
      state.SkipWithError("bare unzip or zip failed");
      break;
    }
    if (!FlushLikeASend()) {
      state.SkipWithError("the bare tools' files could not be flushed");
      break;
    }
    flush += std::chrono::duration<double>(TClock::now() - t3).count();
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
    // The send's own work beside the tools, as this process's CPU time beyond what starting
    // the two bare tools costs it: steadier than the wall-clock ratio on a busy machine, and
    // what the ratio would be with the tools costing the same in both runs.
    state.counters["own_cpu_ms"] = 1000 * (own - bareOwn) / n;
    state.counters["ratio_own"] = (bare + own - bareOwn) / bare;
    // Against the bare tools followed by the same three flushes: what the checks and the
    // program's own work cost beside a durable unzip + zip (on tmpfs the flushes are free).
    state.counters["flush_ms"] = 1000 * flush / n;
    state.counters["ratio_durable"] = whole / (bare + flush);
  }
}
void BM_WholeSendAgainstBareTools(benchmark::State& state) { WholeSendAgainstBareTools(state, true); }
void BM_WholeSendWithoutLocalFile(benchmark::State& state) { WholeSendAgainstBareTools(state, false); }
BENCHMARK(BM_WholeSendAgainstBareTools)
    ->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Arg(5000)
    ->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeSendWithoutLocalFile)
    ->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Arg(5000)
    ->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
