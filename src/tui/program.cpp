#include "tui/program.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <typeinfo>

#include "base/process.h"
#include "base/terminal_text.h"
#include "base/text_encoding.h"
#include "tui/draw_buffer.h"
#include "tui/driver/signals.h"
#include "tui/screen.h"

TProgram* Application = nullptr;
TDeskTop* Desktop = nullptr;
TMenuBar* MenuBar = nullptr;
TStatusLine* StatusLine = nullptr;
uint16_t ScreenMode = smCO80;
TDriver* TProgram::Driver = nullptr;

namespace {
constexpr int FontRows = 50, NormalRows = 25;
constexpr int PendingWaitMs = 10;
int RunIdleTasks();

void FollowScreen(int rows) {
  if (rows >= FontRows) ScreenMode |= smFont8x8;
  else ScreenMode &= ~smFont8x8;
}

std::string LackingCharNotice(char32_t cp) {
  return "Not entered: " + CodePointName(cp) + " has no form in code page 437";
}

// From a crash's signal handler: every modified editor writes its text to a file.
void SaveOnFatalSignal() {
  if (Desktop) Message(Desktop, evBroadcast, cmEmergencySave, nullptr);
}
}  // namespace

TProgram::TProgram() : TGroup(TRect(0, 0, 0, 0)) {}

TProgram::~TProgram() {
  if (Application == this) Application = nullptr;
}

void TProgram::Init() {
  TPoint s = Driver ? Driver->Size() : TPoint{80, 25};
  TScreen::Resize(s.X, s.Y);
  FollowScreen(s.Y);
  SetBounds(TRect(0, 0, s.X, s.Y));
  State = sfVisible | sfSelected | sfFocused | sfModal | sfExposed;
  Options = 0;
  Application = this;
  // The window commands wait for a window to be selected.
  DisableCommands({cmClose, cmZoom, cmResize, cmNext, cmPrev});
  TRect r = GetExtent();
  Desktop = InitDeskTop(r);
  StatusLine = InitStatusLine(r);
  MenuBar = InitMenuBar(r);
  if (Desktop) Insert(Desktop);
  if (StatusLine) Insert(StatusLine);
  if (MenuBar) Insert(MenuBar);
  SetFatalSignalHook(SaveOnFatalSignal);
}

void TProgram::Done() {
  SetFatalSignalHook(nullptr);
  DestroyPending();
  while (!Children.empty()) Destroy(Children.back());
  DestroyPending();
  Desktop = nullptr;
  MenuBar = nullptr;
  StatusLine = nullptr;
  Layout.clear();
}

void TProgram::ChangeBounds(const TRect& bounds) {
  TPoint delta = bounds.Size() - Size;
  SetBounds(bounds);
  if (delta.X == 0 && delta.Y == 0) {
    DrawView();
    return;
  }
  std::vector<TLayout> next;
  ForEach([&](TView* p) {
    if (p->GrowMode & gfGrowRel) {
      TRect r;
      p->CalcBounds(r, delta);
      p->ChangeBounds(r);
      return;
    }
    // Grown from where it wanted to be, unless something moved it since.
    TRect r = p->GetBounds();
    for (const TLayout& l : Layout)
      if (l.View == p && l.Given == r) r = l.Wanted;
    if (p->GrowMode & gfGrowLoX) r.A.X += delta.X;
    if (p->GrowMode & gfGrowLoY) r.A.Y += delta.Y;
    if (p->GrowMode & gfGrowHiX) r.B.X += delta.X;
    if (p->GrowMode & gfGrowHiY) r.B.Y += delta.Y;
    TPoint mn, mx;
    p->SizeLimits(mn, mx);
    TRect given = r;
    given.B.X = given.A.X + std::clamp(r.B.X - r.A.X, mn.X, std::max(mn.X, mx.X));
    given.B.Y = given.A.Y + std::clamp(r.B.Y - r.A.Y, mn.Y, std::max(mn.Y, mx.Y));
    p->ChangeBounds(given);
    next.push_back({p, r, p->GetBounds()});
  });
  Layout = std::move(next);
  DrawView();
}

void TProgram::Run() { Execute(); }

TDeskTop* TProgram::InitDeskTop(TRect r) {
  r.A.Y++;
  r.B.Y--;
  return new TDeskTop(r);
}

TStatusLine* TProgram::InitStatusLine(TRect r) {
  r.A.Y = r.B.Y - 1;
  return new TStatusLine(r, {TStatusDef{0, 0xFFFF, {{"~Alt-X~ Exit", kbAltX, cmQuit}}}});
}

TMenuBar* TProgram::InitMenuBar(TRect r) {
  r.B.Y = r.A.Y + 1;
  return new TMenuBar(r, std::make_shared<TMenu>());
}

void TProgram::ComputeCursor() {
  TView* v = this;
  while (auto* g = dynamic_cast<TGroup*>(v)) {
    if (!g->Current) break;
    v = g->Current;
  }
  TScreen::CursorVisible = false;
  if (!v || !(v->State & sfCursorVis) || !(v->State & sfFocused)) return;
  TPoint p = v->MakeGlobal(v->Cursor);
  if (!v->GetClipRect().Contains(p)) return;
  if (TScreen::CellOwner[static_cast<size_t>(p.Y) * TScreen::Width + p.X] != v) return;
  TScreen::CursorPos = p;
  TScreen::CursorVisible = true;
  TScreen::CursorBlock = v->State & sfCursorIns;
}

namespace {
// True when v can be painted again on its own: it stands where it was painted last and no
// view (or shadow) painted after it overlaps it.
bool PaintsAlone(TView* v) {
  TRect g = v->GetGlobalBounds();
  if (v->PaintedRect != g) return false;
  for (TView* c = v; c->Owner; c = c->Owner) {
    const auto& siblings = c->Owner->Children;
    for (size_t k = static_cast<size_t>(c->Owner->IndexOf(c)) + 1; k < siblings.size(); ++k) {
      TView* s = siblings[k];
      if (!(s->State & sfVisible)) continue;
      TRect r = s->GetGlobalBounds();
      if (s->State & sfShadow) {
        r.B.X += 2;
        r.B.Y += 1;
      }
      if (!r.Intersect(g).Empty()) return false;
    }
  }
  return true;
}
}  // namespace

bool TProgram::CheckPaint = false;

void TProgram::VerifyPartialPaint() {
  // A view that changed without asking to be drawn shows here as a difference between
  // the partial paint and a whole one.
  std::vector<TScreenCell> partial = TScreen::Cells;
  Draw();
  for (int y = 0; y < TScreen::Height; ++y)
    for (int x = 0; x < TScreen::Width; ++x) {
      size_t i = static_cast<size_t>(y) * TScreen::Width + x;
      if (partial[i] == TScreen::Cells[i]) continue;
      const TView* v = TScreen::CellOwner[i];
      std::fprintf(stderr, "stale cell at %d,%d (drawn by a %s)\n", x, y,
                   v ? typeid(*v).name() : "nobody");
      std::abort();
    }
}

void TProgram::Repaint() {
  bool painted = false;
  if (!TScreen::Dirty && !TScreen::DirtyViews.empty()) {
    std::vector<TView*> views;
    views.swap(TScreen::DirtyViews);
    std::vector<TView*> shown;
    for (TView* v : views) {
      if (!v->Exposed()) continue;
      if (!PaintsAlone(v)) { TScreen::Dirty = true; break; }
      shown.push_back(v);
    }
    if (!TScreen::Dirty) {
      TScreen::PartialPaint = true;
      for (TView* v : shown) v->Draw();
      TScreen::PartialPaint = false;
      painted = !shown.empty();
      if (painted && CheckPaint) VerifyPartialPaint();
    }
  }
  TScreen::DirtyViews.clear();
  if (TScreen::Dirty) {
    TScreen::Dirty = false;
    // Desktop, menu bar and status line cover the screen, so every cell and its owner are
    // written anew; without them the screen starts blank.
    if (!Desktop || !MenuBar || !StatusLine) {
      std::fill(TScreen::Cells.begin(), TScreen::Cells.end(), TScreenCell{});
      std::fill(TScreen::CellOwner.begin(), TScreen::CellOwner.end(), nullptr);
    }
    Draw();
    painted = true;
  }
  if (!painted && !TScreen::CursorDirty) return;
  TScreen::CursorDirty = false;
  ComputeCursor();
  if (Driver) Driver->Flush(TScreen::Frame());
}

void TProgram::GetEvent(TEvent& event) {
  if (HavePending) {
    event = Pending;
    HavePending = false;
  } else {
    DestroyPending();
    for (;;) {
      Idle();
      // Input that is already waiting (a paste, keys typed ahead) is taken first; the
      // screen is painted once it has been handled, but at least every 64 events.
      bool owed = Driver && Driver->InputPending() && ++SkippedPaints <= 64;
      if (!owed) {
        SkippedPaints = 0;
        Repaint();
      }
      if (!Driver) { event = TEvent(); return; }
      // Idle work goes a slice at a time while no input waits. While a paint is owed,
      // waiting input that turns out to hold no event (the end of a paste) must not block:
      // a short wait, then round again to paint.
      int wait = owed ? PendingWaitMs : RunIdleTasks();
      if (Driver->GetEvent(event, wait)) break;
    }
    if (event.What == evCommand) {
      if (event.Message.Command == cmDriverResized) {
        ResizeToScreen();
        // Also after the terminal was taken back (continued after a stop): what it shows
        // is unknown, so everything is painted, whether or not the size changed.
        TScreen::Dirty = true;
        event = TEvent();
        return;
      }
      if (event.Message.Command == cmDriverHangup) {
        event = TEvent();
        Hangup();
        return;
      }
      if (event.Message.Command == cmCharLacking) {
        if (StatusLine) StatusLine->SetNotice(LackingCharNotice(static_cast<char32_t>(event.Message.InfoLong)));
        event = TEvent();
        return;
      }
    }
  }
  if (StatusLine) {
    if (event.What == evKeyDown ||
        (event.What == evMouseDown &&
         FirstThat([&](TView* p) { return (p->State & sfVisible) && p->MouseInView(event.Mouse.Where); }) == StatusLine))
      StatusLine->HandleEvent(event);
    // A notice on the status line lasts until the next key, paste or mouse event.
    if ((event.What & (evKeyDown | evMouse)) ||
        (event.What == evCommand && event.Message.Command == cmPasteText))
      StatusLine->ClearNotice();
    // A paste that left out characters says so, as a typed one does.
    if (event.What == evCommand && event.Message.Command == cmPasteText && (event.Message.InfoLong >> 8))
      StatusLine->SetNotice(LackingCharNotice(static_cast<char32_t>(event.Message.InfoLong >> 8)));
  }
}

void TProgram::PutEvent(const TEvent& event) {
  Pending = event;
  HavePending = true;
}

void TProgram::HandleEvent(TEvent& event) {
  if (event.What == evKeyDown) {
    char c = GetAltChar(event.KeyDown.KeyCode);
    if (c >= '1' && c <= '9' && Desktop) {
      TEvent e = TEvent::Broadcast(cmSelectWindowNum);
      e.Message.InfoLong = c - '0';
      Desktop->HandleEvent(e);
      if (e.What == evNothing) { ClearEvent(event); return; }
    }
  }
  TGroup::HandleEvent(event);
  if (event.What == evCommand && event.Message.Command == cmQuit) {
    EndModal(cmQuit);
    ClearEvent(event);
  }
}

namespace {
struct TIdleTask {
  const void* Owner;
  std::function<int()> Step;
};
std::vector<TIdleTask> IdleTasks;

// A step of each task, in order, up to one with more at once; returns how long the wait
// for input may last (-1: no limit).
int RunIdleTasks() {
  int wait = -1;
  // By owner, as a step may set or drop tasks, which moves the list.
  std::vector<const void*> owners;
  owners.reserve(IdleTasks.size());
  for (const TIdleTask& t : IdleTasks) owners.push_back(t.Owner);
  for (const void* owner : owners) {
    auto it = std::find_if(IdleTasks.begin(), IdleTasks.end(), [owner](const TIdleTask& t) { return t.Owner == owner; });
    if (it == IdleTasks.end()) continue;
    std::function<int()> step = it->Step;  // a copy: the step may replace itself
    int next = step();
    if (next == TProgram::IdleDone) {
      TProgram::DropIdleTask(owner);
    } else if (next >= 0) {
      if (wait < 0 || next < wait) wait = next;
      if (next == TProgram::IdleAgain) break;
    }
  }
  return wait;
}
}  // namespace

void TProgram::SetIdleTask(const void* Owner, std::function<int()> Step) {
  for (TIdleTask& t : IdleTasks)
    if (t.Owner == Owner) {
      t.Step = std::move(Step);
      return;
    }
  IdleTasks.push_back({Owner, std::move(Step)});
}

void TProgram::DropIdleTask(const void* Owner) {
  std::erase_if(IdleTasks, [Owner](const TIdleTask& t) { return t.Owner == Owner; });
}

void TProgram::Idle() {
  if (StatusLine) StatusLine->Update();
  if (CommandSetChanged) {
    CommandSetChanged = false;
    Message(this, evBroadcast, cmCommandSetChanged, nullptr);
  }
}

void TProgram::Hangup() {
  if (Desktop) Message(Desktop, evBroadcast, cmEmergencySave, nullptr);
  if (Driver) Driver->Suspend();
  ReportEmergencySaves();
  std::_Exit(1);
}

TView* TProgram::ValidView(TView* p) {
  if (!p) return nullptr;
  if (!p->Valid(cmValid)) {
    delete p;
    return nullptr;
  }
  return p;
}

bool TProgram::CanMoveFocus() { return !Desktop || Desktop->Valid(cmReleasedFocus); }

TWindow* TProgram::InsertWindow(TWindow* w) {
  if (!ValidView(w)) return nullptr;
  if (!CanMoveFocus() || !Desktop) {
    delete w;
    return nullptr;
  }
  Desktop->Insert(w);
  return w;
}

uint16_t TProgram::ExecuteDialog(TDialog* d, void* data) {
  if (!ValidView(d) || !Desktop) return cmCancel;
  if (data) d->SetData(data);
  uint16_t c = Desktop->ExecView(d);
  if (c != cmCancel && data) d->GetData(data);
  delete d;
  return c;
}

bool TProgram::SetScreenMode(uint16_t mode) {
  int rows = (mode & smFont8x8) ? FontRows : NormalRows;
  ScreenMode = mode;
  bool taken = Driver && Driver->RequestSize(Size.X, rows);
  ResizeToScreen();
  FollowScreen(Size.Y);
  return taken;
}

void TProgram::ResizeToScreen() {
  if (!Driver) return;
  TPoint s = Driver->Size();
  if (s.X < 1 || s.Y < 1) return;
  // Views draw rows of at most MaxViewWidth cells: on a wider terminal the desktop takes
  // its left part, and the driver leaves the rest blank.
  s.X = std::min(s.X, MaxViewWidth);
  if (s == Size && TScreen::Width == s.X && TScreen::Height == s.Y) return;
  TScreen::Resize(s.X, s.Y);
  FollowScreen(s.Y);
  ChangeBounds(TRect(0, 0, s.X, s.Y));
  TScreen::Dirty = true;
}

// ---- TApplication

void TApplication::HandleEvent(TEvent& event) {
  TProgram::HandleEvent(event);
  if (event.What != evCommand) return;
  switch (event.Message.Command) {
    case cmDosShell: DosShell(); ClearEvent(event); break;
    case cmTile: Tile(); ClearEvent(event); break;
    case cmCascade: Cascade(); ClearEvent(event); break;
  }
}

TRect TApplication::GetTileRect() { return Desktop ? Desktop->GetExtent() : TRect(); }
void TApplication::Tile() { if (Desktop) Desktop->Tile(GetTileRect()); }
void TApplication::Cascade() { if (Desktop) Desktop->Cascade(GetTileRect()); }

void TApplication::WriteShellMsg() { std::fputs("Type exit to return...\n", stdout); }

void TApplication::DosShell() {
  if (Driver) Driver->Suspend();
  const char* shell = std::getenv("SHELL");
  if (!shell || !*shell) shell = "/bin/sh";
  WriteShellMsg();
  std::fflush(stdout);
  // Like system(): the shell gets the keyboard signals, this program ignores them. The
  // shell stays in this program's session so that it has the terminal. A hang-up or
  // termination does not wait for the shell (an interactive one ignores SIGTERM): the
  // unsaved text is saved at once and the program ends, leaving the shell be.
  TProcessOptions options;
  options.IgnoreKeyboardSignals = true;
  options.WatchTermination = true;
  options.LeaveChildOnTermination = true;
  TProcessResult r = RunProcess(shell, {}, options);
  if (r.End == TProcessEnd::Terminated) Hangup();
  if (Driver) Driver->Resume();
  ResizeToScreen();
  TScreen::Dirty = true;
  if (r.End == TProcessEnd::NotStarted) ShellNotStarted(shell, r.Code);
}

void TApplication::ShellNotStarted(const char* shell, int error) {
  std::fprintf(stderr, "Cannot start %s: %s\n", CleanForTerminal(shell).c_str(), std::strerror(error));
}
