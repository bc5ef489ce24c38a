#include "tui/editor/recovery_keeper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "tui/editor/editor_dialog.h"
#include "tui/editor/file_editor.h"
#include "tui/editor/write_all.h"
#include "tui/program.h"

TRecoverySettings RecoverySettings;
std::function<std::chrono::steady_clock::time_point()> RecoveryClock = [] {
  return std::chrono::steady_clock::now();
};

namespace {
using TTime = std::chrono::steady_clock::time_point;
constexpr uint64_t NoChanges = ~uint64_t{0};
constexpr int BusyPollMs = 50;

// A copy goes to the writer in parts, the first holding the header, the last ending the
// copy; an Abort part drops the copy begun.
struct TJob {
  enum TKind { Part, Abort, Remove } Kind = Part;
  bool First = false, Last = false;
  uint64_t Id = 0, Gen = 0, Changes = 0;
  std::string Path;
  std::string Bytes;
  std::string Header;  // of the last part: the header as the text ended, over the first one's
};
struct TDone {
  uint64_t Id = 0, Gen = 0, Changes = 0;
  bool Ok = false;
};

std::string TempOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".tmp";
}

// One thread does the writing and removing, in the order asked.
class TWriter {
 public:
  // At exit, what was asked is done first. A forked child (a test's) leaves alone what
  // belongs to the parent's thread.
  void Finish() {
    if (!Thread.joinable() || ::getpid() != Owner) return;
    {
      std::lock_guard<std::mutex> l(Mutex);
      Stopping = true;
    }
    Wake.notify_one();
    Thread.join();
  }
  void Submit(TJob job) {
    std::lock_guard<std::mutex> l(Mutex);
    if (!Thread.joinable()) {
      Owner = ::getpid();
      Thread = std::thread([this] { Run(); });
    }
    Jobs.push_back(std::move(job));
    ++Pending;
    Wake.notify_one();
  }
  bool Busy() { return Backlog() > 0; }
  size_t Backlog() {
    std::lock_guard<std::mutex> l(Mutex);
    return Pending;
  }
  std::vector<TDone> TakeDone() {
    std::lock_guard<std::mutex> l(Mutex);
    std::vector<TDone> d;
    d.swap(Done);
    return d;
  }
  void WaitIdle() {
    std::unique_lock<std::mutex> l(Mutex);
    Finished.wait(l, [this] { return Pending == 0; });
  }

 private:
  std::mutex Mutex;
  std::condition_variable Wake, Finished;
  std::deque<TJob> Jobs;
  std::vector<TDone> Done;
  size_t Pending = 0;
  bool Stopping = false;
  std::thread Thread;
  pid_t Owner = 0;
  // The copy being written (by this thread only): the temporary file, a rename when whole.
  int Fd = -1;
  std::string Temp;
  bool Ok = false;

  void Drop() {
    if (Fd >= 0) ::close(Fd);
    if (!Temp.empty()) ::unlink(Temp.c_str());
    Fd = -1;
    Temp.clear();
  }
  // True when a copy ended (Ok tells how).
  bool Do(const TJob& job) {
    if (job.Kind == TJob::Remove) {
      ::unlink(job.Path.c_str());
      return false;
    }
    if (job.Kind == TJob::Abort || job.First) Drop();
    if (job.Kind == TJob::Abort) return false;
    if (job.First) {
      Temp = TempOf(job.Path);
      Fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
      Ok = Fd >= 0;
    }
    if (Ok) Ok = WriteAll(Fd, job.Bytes);
    if (!job.Last) return false;
    if (Ok && !job.Header.empty())
      Ok = ::pwrite(Fd, job.Header.data(), job.Header.size(), 0) == static_cast<ssize_t>(job.Header.size());
    if (Ok) Ok = ::fsync(Fd) == 0;
    if (Fd >= 0 && ::close(Fd) != 0) Ok = false;
    Fd = -1;
    if (Ok) Ok = ::rename(Temp.c_str(), job.Path.c_str()) == 0;
    if (!Ok) ::unlink(Temp.c_str());
    Temp.clear();
    return true;
  }

  void Run() {
    for (;;) {
      TJob job;
      {
        std::unique_lock<std::mutex> l(Mutex);
        Wake.wait(l, [this] { return Stopping || !Jobs.empty(); });
        if (Jobs.empty()) return;  // stopping, and everything asked is done
        job = std::move(Jobs.front());
        Jobs.pop_front();
      }
      bool finished = Do(job);
      {
        std::lock_guard<std::mutex> l(Mutex);
        if (finished) Done.push_back({job.Id, job.Gen, job.Changes, Ok});
        --Pending;
      }
      Finished.notify_all();
    }
  }
};

// Never destroyed: a child forked after the thread started must not wait for it at exit.
TWriter& Writer() {
  static TWriter* w = [] {
    auto* made = new TWriter;
    std::atexit([] { Writer().Finish(); });
    return made;
  }();
  return *w;
}

struct TState {
  uint64_t Id = 0;
  uint64_t Gen = 0;  // a removal makes the writes asked before it stale
  uint64_t SeenChanges = NoChanges;
  TTime SeenAt{};
  uint64_t CopiedChanges = NoChanges;  // the text of the copy written or being written
  uint64_t BaseChanges = 0;            // the count at the last copy (or the start, or a save)
  bool Queued = false;                 // a write is on its way
  bool OnDisk = false;
  std::string Adopted;  // a copy this editor took over: it goes once the editor's own is written
};
std::map<TFileEditor*, TState> States;
uint64_t NextId = 1;
bool OpenCheckPaused = false;

// The snapshot being taken, a slice at each idle step.
struct TSlice {
  TFileEditor* Editor = nullptr;
  uint64_t Changes = 0;
  TBufPos Next = 0;
  bool Started = false;  // parts went to the writer
} Slice;

// The copy being taken is given up (an edit, a save, the editor gone).
void DropSlice() {
  if (Slice.Started) Writer().Submit({TJob::Abort, false, false, 0, 0, 0, {}, {}});
  Slice = TSlice();
}

std::string CopyPathIn(const std::string& dir, const TState& st) {
  return dir + "/" + RecoveryCopyStem() + "-" + std::to_string(st.Id) + ".copy";
}

std::string CopyPath(const TState& st) {
  std::string dir = RecoveryDir();
  return dir.empty() ? std::string() : CopyPathIn(dir, st);
}

void QueueRemove(TState& st) {
  ++st.Gen;
  if (st.OnDisk || st.Queued) {
    std::string path = CopyPath(st);
    if (!path.empty()) Writer().Submit({TJob::Remove, false, false, st.Id, st.Gen, 0, path, {}});
  }
  st.OnDisk = st.Queued = false;
  st.CopiedChanges = NoChanges;
  st.BaseChanges = st.SeenChanges;
}

// A whole copy in one part.
void Submit(TState& st, uint64_t changes, std::string bytes) {
  std::string path = CopyPath(st);
  if (path.empty()) return;
  Writer().Submit({TJob::Part, true, true, st.Id, st.Gen, changes, path, std::move(bytes)});
  st.Queued = true;
  st.CopiedChanges = st.BaseChanges = changes;
}

// The header of a copy of the editor's text as it is now.
std::string HeaderOf(const TFileEditor& e) {
  return RecoveryHeader(e.FileName, e.Encoding, e.Bom, e.StandIns.Kept() + e.StandIns.Lost, e.BufLen);
}

std::string Snapshot(const TFileEditor& e) {
  std::string bytes = HeaderOf(e);
  bytes.reserve(bytes.size() + e.BufLen);
  TGapBuffer::TSpans s = e.Spans(0, e.BufLen);
  bytes.append(s.First).append(s.Second);
  return bytes;
}

void CollectDone() {
  for (const TDone& d : Writer().TakeDone()) {
    for (auto& [e, st] : States) {
      if (st.Id != d.Id || st.Gen != d.Gen) continue;
      st.Queued = false;
      if (d.Ok) {
        st.OnDisk = true;
        if (!st.Adopted.empty()) {
          Writer().Submit({TJob::Remove, false, false, st.Id, st.Gen, 0, st.Adopted, {}});
          st.Adopted.clear();
        }
      } else {
        st.CopiedChanges = NoChanges;  // tried again after the next pause
        st.SeenAt = RecoveryClock();
      }
    }
  }
}

bool Wanted(const TFileEditor* e) { return e->Modified && !e->IsClipboard(); }

// Notes when the editor's text last changed; an editor no longer wanted loses its copy (false).
bool NoteChanges(const TFileEditor* e, TState& st, TTime now) {
  if (e->Changes != st.SeenChanges) {
    st.SeenChanges = e->Changes;
    st.SeenAt = now;
  }
  if (!Wanted(e)) {
    if (st.OnDisk || st.Queued) QueueRemove(st);
    return false;
  }
  return true;
}

// One slice of the text to the writer; returns how long to wait before the next step.
int StepSlice() {
  TFileEditor* e = Slice.Editor;
  if (!Wanted(e)) {
    DropSlice();
    return -1;
  }
  if (e->Changes != Slice.Changes) {
    // Edited behind what was taken: the rest comes from the text as it is now. Edited in
    // what was taken: again after the next pause.
    if (e->FirstChanged < Slice.Next) {
      DropSlice();
      return -1;
    }
    Slice.Changes = e->Changes;
  }
  if (TProgram::Driver && TProgram::Driver->InputPending()) return 0;  // the key first
  if (Writer().Backlog() >= 2) return 1;  // no further ahead of the disk than a part
  TState& st = States[e];
  std::string path = CopyPath(st);
  if (path.empty()) {
    Slice = TSlice();
    return -1;
  }
  TJob part{TJob::Part, !Slice.Started, false, st.Id, st.Gen, Slice.Changes, path, {}};
  if (part.First)
    part.Bytes = HeaderOf(*e);
  TBufPos to = static_cast<TBufPos>(std::min<uint64_t>(e->BufLen, uint64_t{Slice.Next} + RecoverySettings.SliceBytes));
  part.Bytes.reserve(part.Bytes.size() + (to - Slice.Next));
  TGapBuffer::TSpans s = e->Spans(Slice.Next, to);
  part.Bytes.append(s.First).append(s.Second);
  const bool last = part.Last = to >= e->BufLen;
  if (last && !part.First)
    part.Header = HeaderOf(*e);
  Slice.Next = to;
  Slice.Started = true;
  Writer().Submit(std::move(part));
  if (!last) return 0;
  st.Queued = true;
  st.CopiedChanges = st.BaseChanges = Slice.Changes;
  Slice = TSlice();
  return -1;
}
}  // namespace

void RecoveryAdd(TFileEditor* editor) {
  TState& st = States[editor];
  // A name no copy on disk has (another boot's run may have had this pid and start time).
  struct stat taken{};
  const std::string dir = RecoverySettings.Enabled ? RecoveryDir() : std::string();
  do st.Id = NextId++;
  while (!dir.empty() && ::lstat(CopyPathIn(dir, st).c_str(), &taken) == 0);
  st.SeenAt = RecoveryClock();
  st.SeenChanges = st.BaseChanges = editor->Changes;
  // One task for all editors, gone once none is left (no step while the program idles).
  if (RecoverySettings.Enabled)
    TProgram::SetIdleTask(&States, [] { return States.empty() ? TProgram::IdleDone : RecoveryIdle(); });
}

void RecoveryRemove(TFileEditor* editor) {
  auto it = States.find(editor);
  if (it == States.end()) return;
  if (Slice.Editor == editor) DropSlice();
  // Dropped unsaved (No to "Save?"): the copy goes. Still modified: it stays to be recovered.
  if (!Wanted(editor)) QueueRemove(it->second);
  States.erase(it);
}

void RecoverySaved(TFileEditor* editor) {
  auto it = States.find(editor);
  if (it == States.end()) return;
  if (Slice.Editor == editor) DropSlice();
  QueueRemove(it->second);
}

int RecoveryIdle() {
  if (!RecoverySettings.Enabled || States.empty()) return -1;
  CollectDone();
  TTime now = RecoveryClock();
  int wait = -1;
  auto within = [&](long long ms) {
    int m = static_cast<int>(std::clamp<long long>(ms, 0, 1 << 30));
    if (wait < 0 || m < wait) wait = m;
  };
  for (auto& [e, st] : States) {
    if (!NoteChanges(e, st, now)) continue;
    if (e->Changes == st.CopiedChanges || Slice.Editor == e) continue;
    long long idle = std::chrono::duration_cast<std::chrono::milliseconds>(now - st.SeenAt).count();
    bool due = idle >= RecoverySettings.IdleMs || e->Changes - st.BaseChanges >= RecoverySettings.MaxChanges;
    if (!due) {
      within(RecoverySettings.IdleMs - idle);
    } else if (Slice.Editor || Writer().Busy()) {
      within(BusyPollMs);
    } else {
      Slice = TSlice();
      Slice.Editor = e;
      Slice.Changes = e->Changes;
      e->FirstChanged = e->BufLen;
    }
  }
  if (Slice.Editor) {
    int next = StepSlice();
    if (Slice.Editor) within(next);
  }
  if (!Slice.Editor && Writer().Busy()) within(BusyPollMs);
  return wait;
}

void RecoveryFlush(bool force) {
  CollectDone();
  DropSlice();
  TTime now = RecoveryClock();
  for (auto& [e, st] : States) {
    if (!NoteChanges(e, st, now)) continue;
    if (e->Changes == st.CopiedChanges) continue;
    bool due = force || now - st.SeenAt >= std::chrono::milliseconds(RecoverySettings.IdleMs);
    if (due) Submit(st, e->Changes, Snapshot(*e));
  }
  do {  // a write done may ask for the removal of a copy taken over
    Writer().WaitIdle();
    CollectDone();
  } while (Writer().Busy());
}

bool RecoveryWaitForWriter() {
  if (!Writer().Busy()) return false;
  Writer().WaitIdle();
  CollectDone();
  return true;
}

std::string RecoveryCopyName(const TFileEditor* editor) {
  CollectDone();
  auto it = States.find(const_cast<TFileEditor*>(editor));
  return it != States.end() && it->second.OnDisk ? CopyPath(it->second) : std::string();
}

bool RecoverInto(TFileEditor& editor, const TRecoveryCopy& copy) {
  std::string text;
  if (!ReadRecoveryText(copy, text)) {
    TEditorFileError e{copy.CopyPath, errno};
    EditorDialog(edReadError, &e);
    return false;
  }
  if (!editor.SetRecoveredText(text, copy.Encoding, copy.Bom, copy.StandIns)) return false;
  auto it = States.find(&editor);
  if (it == States.end()) return true;
  // The editor's own copy replaces the one it took over, from the start.
  Submit(it->second, editor.Changes, Snapshot(editor));
  it->second.Adopted = copy.CopyPath;
  return true;
}

bool OfferRecoveryOnOpen(TFileEditor& editor, const struct timespec* fileTime) {
  if (!RecoverySettings.Enabled || OpenCheckPaused || editor.FileName.empty()) return false;
  for (const TRecoveryCopy& c : LeftRecoveryCopies(editor.FileName, fileTime)) {
    TEditorRecoveryFound info{c.FileName, c.Time, c.TextSize, false};
    switch (EditorDialog(edRecoveryFound, &info)) {
      case cmYes: return RecoverInto(editor, c);
      case cmNo: DeleteRecoveryCopy(c); break;
      default: return false;  // the file as it is; the copy stays
    }
  }
  return false;
}

void OfferRecoveryAtStart(const std::function<TFileEditor*(const std::string& fileName)>& open) {
  if (!RecoverySettings.Enabled) return;
  for (const TRecoveryCopy& c : ListRecoveryCopies()) {
    if (c.OwnerAlive) continue;
    if (!c.FileName.empty()) {
      bool isOpen = std::any_of(States.begin(), States.end(),
                                [&](const auto& s) { return s.first->FileName == c.FileName; });
      if (isOpen) continue;  // asked when it was opened
      struct stat st{};
      if (::stat(c.FileName.c_str(), &st) == 0 && !TimeBefore(st.st_mtim, c.Time)) continue;  // saved since
    }
    TEditorRecoveryFound info{c.FileName, c.Time, c.TextSize, true};
    uint16_t answer = EditorDialog(edRecoveryFound, &info);
    if (answer == cmNo) DeleteRecoveryCopy(c);
    if (answer != cmYes) continue;
    OpenCheckPaused = true;
    TFileEditor* e = open(c.FileName);
    OpenCheckPaused = false;
    if (e) RecoverInto(*e, c);
  }
}
