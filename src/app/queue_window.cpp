#include "app/queue_window.h"

#include <sys/stat.h>

#include <algorithm>

#include "app/doc_window.h"
#include "mailer/listing_mailer.h"
#include "mailer/queued_upload.h"
#include "core/text_check.h"
#include "qwk/file_names.h"
#include "qwk/reply_rewrite.h"
#include "tui/controls/message_box.h"
#include "tui/controls/scroll_bar.h"
#include "tui/controls/static_text.h"
#include "tui/dialogs/list_viewer.h"
#include "tui/program.h"

namespace {
// What tells that the queue's files changed: each one's size and change time.
std::string FilesStamp(const std::string& QwkName) {
  std::string stamp;
  for (const char* ext : {".REP", ".MSG"}) {
    struct stat st;
    auto name = FindEntry(QwkName + ext);
    if (name && stat(name->c_str(), &st) == 0)
      stamp += std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
               std::to_string(st.st_mtim.tv_nsec) + ":" + std::to_string(st.st_ino);
    stamp += ';';
  }
  return stamp;
}

std::string Column(std::string S, size_t Width, bool Right = false) {
  if (S.size() > Width) S.resize(Width);
  const std::string pad(Width - S.size(), ' ');
  return Right ? pad + S : S + pad;
}

// The widths of the fixed columns: number (as wide as the highest number, at least 3),
// board conference, listed conference, subject, then the first line takes what is left
// before the size and the packet mark.
constexpr size_t ConfW = 5, ListedW = 5, SubjectW = 25, SizeW = 6, PackedW = 4;

size_t NumberWidth(size_t Highest) { return std::max<size_t>(3, std::to_string(Highest).size()); }

std::string Line(size_t NumberW, const std::string& Number, const std::string& Conf, const std::string& Listed,
                 const std::string& Subject, const std::string& Lead, const std::string& Size,
                 const std::string& Packed, int Width) {
  const size_t FixedW = NumberW + 1 + ConfW + 1 + ListedW + 1 + SubjectW + 1 + 1 + SizeW + 1 + PackedW;
  const size_t leadW = Width > static_cast<int>(FixedW) + 4 ? static_cast<size_t>(Width) - FixedW : 4;
  std::string s = Column(Number, NumberW, true) + " " + Column(Conf, ConfW, true) + " " + Column(Listed, ListedW) +
                  " " + Column(Subject, SubjectW) + " " + Column(Lead, leadW) + " " + Column(Size, SizeW, true) + " " +
                  Column(Packed, PackedW);
  if (static_cast<int>(s.size()) > Width) s.resize(static_cast<size_t>(std::max(0, Width)));
  return s;
}
}  // namespace

std::string QueueLine(const TQueueEntry& Entry, int Width, size_t Count) {
  const TQueuedMessage& m = Entry.Message;
  return Line(NumberWidth(std::max<size_t>(Count, m.Number)), std::to_string(m.Number), std::to_string(m.Conference()), PrintableText(ListedConference(m)),
              PrintableText(m.Subject()), PrintableText(LeadLine(m)), std::to_string(m.Body().size()),
              Entry.InPacket ? "yes" : "no", Width);
}

std::string QueueHeading(int Width, size_t Count) {
  return Line(NumberWidth(Count), "#", "Conf", "List", "Subject", "First line", "Bytes", "Pkt", Width);
}

std::string MessageTextLines(std::string_view Body) {
  std::string out;
  size_t from = 0;
  while (from < Body.size()) {
    out += QwkLine(Body, from);
    out += '\n';
  }
  return out;
}

class TQueueList : public TListViewer {
 public:
  TQueueList(const TRect& Bounds, TScrollBar* Bar, TQueueWindow* Window)
      : TListViewer(Bounds, 1, nullptr, Bar), Window(Window) {}
  std::string GetText(int Item, int MaxLen) override {
    if (Item < 0 || Item >= static_cast<int>(Window->Queue.Entries.size())) return {};
    return QueueLine(Window->Queue.Entries[static_cast<size_t>(Item)], MaxLen, Window->Queue.Entries.size());
  }
  void SelectItem(int) override { Window->ShowFocusedText(); }
  void HandleEvent(TEvent& Event) override {
    if (Event.What == evKeyDown) {
      switch (Event.KeyDown.KeyCode) {
        case kbEnter: Window->ShowFocusedText(); ClearEvent(Event); return;
        case kbDel: Window->RemoveFocused(); ClearEvent(Event); return;
        default: break;
      }
    }
    TListViewer::HandleEvent(Event);
  }

 private:
  TQueueWindow* Window;
};

namespace {
// A message's text, read-only; its title names the message.
class TMessageTextWindow : public TDocWindow {
 public:
  TMessageTextWindow(const TRect& Bounds, std::string Title)
      : TDocWindow(Bounds, "", wnNoNumber), Name(std::move(Title)) {}
  std::string GetTitle(int MaxSize) override { return Name.substr(0, static_cast<size_t>(std::max(0, MaxSize))); }

 private:
  std::string Name;
};
}  // namespace

TQueueWindow::TQueueWindow(const TRect& Bounds, std::string QwkName)
    : TWindow(Bounds, "Queue", wnNoNumber), QwkName(std::move(QwkName)) {
  TRect r = GetExtent();
  Summary = new TStaticText(TRect(1, 1, r.B.X - 1, 2), "");
  Insert(Summary);
  Heading = new TStaticText(TRect(2, 2, r.B.X - 2, 3), QueueHeading(r.B.X - 4));
  Insert(Heading);
  auto* bar = new TScrollBar(TRect(r.B.X - 1, 3, r.B.X, r.B.Y - 1));
  Insert(bar);
  List = new TQueueList(TRect(1, 3, r.B.X - 1, r.B.Y - 1), bar, this);
  Insert(List);
  List->Select();
  Reload();
}

void TQueueWindow::Reload(bool Box) {
  const int focused = List->Focused;
  Stamp = FilesStamp(QwkName);
  const TResult read = ReadQueueView(QwkName, Queue);
  if (!read && Box) MessageBox("Unable to read the queue\x0D" + read.Reason(), mfError | mfOKButton);
  const size_t n = Queue.Entries.size();
  Title = "Queue: " + (Queue.Source.empty() ? UpperAscii(QwkName) + ".REP" : Queue.Source);
  if (!read)
    Summary->Text = "Unable to read the queue: " + read.Reason();
  else if (Queue.Source.empty())
    Summary->Text = "Nothing is queued: there is no " + UpperAscii(QwkName) + ".REP or .MSG.";
  else
    Summary->Text = std::to_string(n) + (n == 1 ? " message" : " messages") + " in " + Queue.Source +
                    ".  Enter: read  Del: remove  Esc: close";
  Heading->Text = QueueHeading(Heading->Size.X, n);
  List->SetRange(static_cast<int>(n));
  if (n > 0) List->FocusItem(std::clamp(focused, 0, static_cast<int>(n) - 1));
  DrawView();
}

void TQueueWindow::ShowFocusedText() {
  if (List->Focused < 0 || List->Focused >= static_cast<int>(Queue.Entries.size())) return;
  const TQueuedMessage& m = Queue.Entries[static_cast<size_t>(List->Focused)].Message;
  auto* w = new TMessageTextWindow(Desktop->GetExtent(),
                                   "Message " + std::to_string(m.Number) + ": " + PrintableText(m.Subject()));
  if (!Application->ValidView(w)) return;
  w->Editor->SetEditorText(MessageTextLines(m.Body()));
  w->Editor->Modified = false;
  Application->InsertWindow(w);
}

void TQueueWindow::RemoveFocused() {
  if (List->Focused < 0 || List->Focused >= static_cast<int>(Queue.Entries.size())) return;
  const TQueueEntry& e = Queue.Entries[static_cast<size_t>(List->Focused)];
  const TQueuedMessage& m = e.Message;
  const std::string question = "Remove message " + std::to_string(m.Number) + " from " + Queue.Source + "?\x0D\x0D" +
                               PrintableText(m.Subject()) + "\x0D" + PrintableText(LeadLine(m));
  if (MessageBox(question, mfConfirmation | mfYesButton | mfNoButton) != cmYes) return;
  std::string unconfirmed;
  if (TResult removed = RemoveQueuedMessage(QwkName, m.Number, m.Header + m.Text, &unconfirmed); !removed)
    MessageBox("Unable to remove the message\x0D" + removed.Reason(), mfError | mfOKButton);
  else if (!unconfirmed.empty())
    MessageBox("Message " + std::to_string(m.Number) + " was removed, but the system could not confirm that the " +
                   "change reached the disk: " + unconfirmed,
               mfWarning | mfOKButton);
  else if (StatusLine)
    StatusLine->SetNotice("Removed message " + std::to_string(m.Number) + " from " + Queue.Source);
  Reload();
}

void TQueueWindow::HandleEvent(TEvent& Event) {
  if (Event.What == evKeyDown && Event.KeyDown.KeyCode == kbEsc) {
    ClearEvent(Event);
    Close();
    return;
  }
  TWindow::HandleEvent(Event);
}

void TQueueWindow::SetState(uint16_t State, bool Enable) {
  TWindow::SetState(State, Enable);
  if ((State & sfActive) && Enable && List && FilesStamp(QwkName) != Stamp) Reload(false);
}

void ShowQueue() {
  auto* w = new TQueueWindow(Desktop->GetExtent(), ListingMailer.SendOptions.QwkName.Str());
  Application->InsertWindow(w);
}
