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
std::string FilesStamp(const std::string& qwkName) {
  std::string stamp;
  for (const char* ext : {".REP", ".MSG"}) {
    struct stat st;
    auto name = FindEntry(qwkName + ext);
    if (name && stat(name->c_str(), &st) == 0)
      stamp += std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
               std::to_string(st.st_mtim.tv_nsec) + ":" + std::to_string(st.st_ino);
    stamp += ';';
  }
  return stamp;
}

std::string Column(std::string s, size_t width, bool right = false) {
  if (s.size() > width) s.resize(width);
  const std::string pad(width - s.size(), ' ');
  return right ? pad + s : s + pad;
}

// The widths of the fixed columns: number, board conference, listed conference, subject,
// then the first line takes what is left before the size and the packet mark.
constexpr size_t NumberW = 3, ConfW = 5, ListedW = 5, SubjectW = 25, SizeW = 6, PackedW = 4;
constexpr size_t FixedW = NumberW + 1 + ConfW + 1 + ListedW + 1 + SubjectW + 1 + 1 + SizeW + 1 + PackedW;

std::string Line(const std::string& number, const std::string& conf, const std::string& listed,
                 const std::string& subject, const std::string& lead, const std::string& size,
                 const std::string& packed, int width) {
  const size_t leadW = width > static_cast<int>(FixedW) + 4 ? static_cast<size_t>(width) - FixedW : 4;
  std::string s = Column(number, NumberW, true) + " " + Column(conf, ConfW, true) + " " + Column(listed, ListedW) +
                  " " + Column(subject, SubjectW) + " " + Column(lead, leadW) + " " + Column(size, SizeW, true) + " " +
                  Column(packed, PackedW);
  if (static_cast<int>(s.size()) > width) s.resize(static_cast<size_t>(std::max(0, width)));
  return s;
}
}  // namespace

std::string QueueLine(const TQueueEntry& Entry, int Width) {
  const TQueuedMessage& m = Entry.Message;
  return Line(std::to_string(m.Number), std::to_string(m.Conference()), PrintableText(ListedConference(m)),
              PrintableText(m.Subject()), PrintableText(LeadLine(m)), std::to_string(m.Body().size()),
              Entry.InPacket ? "yes" : "no", Width);
}

std::string QueueHeading(int Width) {
  return Line("#", "Conf", "List", "Subject", "First line", "Bytes", "Pkt", Width);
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
  TQueueList(const TRect& bounds, TScrollBar* bar, TQueueWindow* window)
      : TListViewer(bounds, 1, nullptr, bar), Window(window) {}
  std::string GetText(int item, int maxLen) override {
    if (item < 0 || item >= static_cast<int>(Window->Queue.Entries.size())) return {};
    return QueueLine(Window->Queue.Entries[static_cast<size_t>(item)], maxLen);
  }
  void SelectItem(int) override { Window->ShowFocusedText(); }
  void HandleEvent(TEvent& event) override {
    if (event.What == evKeyDown) {
      switch (event.KeyDown.KeyCode) {
        case kbEnter: Window->ShowFocusedText(); ClearEvent(event); return;
        case kbDel: Window->RemoveFocused(); ClearEvent(event); return;
        default: break;
      }
    }
    TListViewer::HandleEvent(event);
  }

 private:
  TQueueWindow* Window;
};

namespace {
// A message's text, read-only; its title names the message.
class TMessageTextWindow : public TDocWindow {
 public:
  TMessageTextWindow(const TRect& bounds, std::string title)
      : TDocWindow(bounds, "", wnNoNumber), Name(std::move(title)) {}
  std::string GetTitle(int maxSize) override { return Name.substr(0, static_cast<size_t>(std::max(0, maxSize))); }

 private:
  std::string Name;
};
}  // namespace

TQueueWindow::TQueueWindow(const TRect& bounds, std::string qwkName)
    : TWindow(bounds, "Queue", wnNoNumber), QwkName(std::move(qwkName)) {
  TRect r = GetExtent();
  Summary = new TStaticText(TRect(1, 1, r.B.X - 1, 2), "");
  Insert(Summary);
  auto* heading = new TStaticText(TRect(2, 2, r.B.X - 2, 3), QueueHeading(r.B.X - 4));
  Insert(heading);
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
  if (TResult removed = RemoveQueuedMessage(QwkName, m.Number, m.Header + m.Text); !removed)
    MessageBox("Unable to remove the message\x0D" + removed.Reason(), mfError | mfOKButton);
  else if (StatusLine)
    StatusLine->SetNotice("Removed message " + std::to_string(m.Number) + " from " + Queue.Source);
  Reload();
}

void TQueueWindow::HandleEvent(TEvent& event) {
  if (event.What == evKeyDown && event.KeyDown.KeyCode == kbEsc) {
    ClearEvent(event);
    Close();
    return;
  }
  TWindow::HandleEvent(event);
}

void TQueueWindow::SetState(uint16_t state, bool enable) {
  TWindow::SetState(state, enable);
  if ((state & sfActive) && enable && List && FilesStamp(QwkName) != Stamp) Reload(false);
}

void ShowQueue() {
  auto* w = new TQueueWindow(Desktop->GetExtent(), ListingMailer.SendOptions.QwkName.Str());
  Application->InsertWindow(w);
}
