#include "app/queue_window.h"

#include <sys/stat.h>

#include <algorithm>

#include "app/doc_window.h"
#include "base/text_encoding.h"
#include "app/requeue.h"
#include "mailer/listing_mailer.h"
#include "mailer/queue_text.h"
#include "mailer/queued_upload.h"
#include "core/text_check.h"
#include "qwk/files/file_names.h"
#include "qwk/files/packet_dir.h"
#include "qwk/queue/reply_rewrite.h"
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
    // The inode number also catches a file replaced by another of equal size and time.
    if (name && stat(name->c_str(), &st) == 0)
      stamp += std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
               std::to_string(st.st_mtim.tv_nsec) + ":" + std::to_string(st.st_ino);
    // Added for an absent file too, so each extension keeps its place: with neither file the stamp
    // is ";;".
    stamp += ';';
  }
  return stamp;
}

}  // namespace

class TQueueList : public TListViewer {
 public:
  TQueueList(const TRect& Bounds, TScrollBar* Bar, TQueueWindow* Window)
      : TListViewer(Bounds, 1, nullptr, Bar), Window(Window) {}
  std::string GetText(int Item, int MaxLen) override {
    if (Item < 0 || Item >= static_cast<int>(Window->Queue.Entries.size())) return {};
    return QueueLine(Window->Queue.Entries[static_cast<size_t>(Item)], Window->Board, Window->Queue.Entries.size(),
                     MaxLen);
  }
  void SelectItem(int) override { Window->ShowFocusedText(); }
  void FocusItem(int Item) override {
    TListViewer::FocusItem(Item);
    Window->ShowFocusedDetail();
  }
  void HandleEvent(TEvent& Event) override {
    if (Event.What == evKeyDown) {
      switch (Event.KeyDown.KeyCode) {
        case kbEnter: Window->ShowFocusedText(); ClearEvent(Event); return;
        case kbDel: Window->RemoveFocused(); ClearEvent(Event); return;
        default: break;
      }
      if (Event.KeyDown.CharCode() == 'e' || Event.KeyDown.CharCode() == 'E') {
        Window->EditFocused();
        ClearEvent(Event);
        return;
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
  Heading = new TStaticText(TRect(2, 2, r.B.X - 2, 3), "");
  Insert(Heading);
  Detail = new TStaticText(TRect(2, r.B.Y - 2, r.B.X - 2, r.B.Y - 1), "");
  Insert(Detail);
  auto* bar = new TScrollBar(TRect(r.B.X - 1, 3, r.B.X, r.B.Y - 2));
  Insert(bar);
  List = new TQueueList(TRect(1, 3, r.B.X - 1, r.B.Y - 2), bar, this);
  Insert(List);
  List->Select();
  Reload();
}

void TQueueWindow::Reload(bool Box) {
  const int focused = List->Focused;
  TInPacketDir inPacketDir;
  if (!inPacketDir) {
    Queue = {};
    Summary->Text = "Unable to reach the packet: " + LocaleToCp437(inPacketDir.Reason());
    if (Box) MessageBox("Unable to read the queue\x0D" + LocaleToCp437(inPacketDir.Reason()), mfError | mfOKButton);
    List->SetRange(0);
    DrawView();
    return;
  }
  Stamp = FilesStamp(QwkName);  // in the packet folder
  const TResult read = ReadQueueView(QwkName, Queue);
  if (!read && Box) MessageBox("Unable to read the queue\x0D" + LocaleToCp437(read.Reason()), mfError | mfOKButton);
  const size_t n = Queue.Entries.size();
  // The board's names for its conferences; without them the numbers stand alone.
  auto board = ReadBoardControl("", QwkName);
  Board = board ? *board : TBoardControl{};
  BoardProblem = board ? std::string() : LocaleToCp437(board.Reason());
  Title = "Queue: " + (Queue.Source.empty() ? UpperAscii(QwkName) + ".REP" : SystemNameToCp437(Queue.Source));
  if (!PacketDir().empty()) Title += " in " + SystemNameToCp437(PacketDir());
  if (!read)
    Summary->Text = "Unable to read the queue: " + LocaleToCp437(read.Reason());
  else if (Queue.Source.empty())
    Summary->Text = "Nothing is queued: there is no " + UpperAscii(QwkName) + ".REP or .MSG.";
  else
    Summary->Text = std::to_string(n) + (n == 1 ? " message" : " messages") + " in " + Queue.Source +
                    ".  Enter: read  E: edit  Del: remove  Esc: close";
  Heading->Text = QueueHeading(n, Size.X - 4);
  List->SetRange(static_cast<int>(n));
  if (n > 0) List->FocusItem(std::clamp(focused, 0, static_cast<int>(n) - 1));
  ShowFocusedDetail();
  DrawView();
}

const TQueueEntry* TQueueWindow::FocusedEntry() const {
  if (List->Focused < 0 || List->Focused >= static_cast<int>(Queue.Entries.size())) return nullptr;
  return &Queue.Entries[static_cast<size_t>(List->Focused)];
}

void TQueueWindow::ShowFocusedDetail() {
  if (!Detail || !List) return;
  const int width = Size.X - 4;
  if (const TQueueEntry* e = FocusedEntry())
    Detail->Text = QueueDetail(*e, width);
  else
    Detail->Text = BoardProblem.empty() ? "" : "Conference names: " + BoardProblem;
  Detail->DrawView();
}

void TQueueWindow::ShowFocusedText() {
  const TQueueEntry* e = FocusedEntry();
  if (!e) return;
  const TQueuedMessage& m = e->Message;
  auto* w = new TMessageTextWindow(Desktop->GetExtent(),
                                   "Message " + std::to_string(m.Number) + ": " + PrintableText(m.Subject()));
  if (!Application->ValidView(w)) return;
  w->Editor->SetEditorText(MessageReadText(*e, Board, Queue.Entries.size(), Queue.Source));
  w->Editor->Modified = false;
  Application->InsertWindow(w);
}

void TQueueWindow::EditFocused() {
  if (const TQueueEntry* e = FocusedEntry()) EditQueuedUpload(*e, Queue.Source);
}

void TQueueWindow::RemoveFocused() {
  const TQueueEntry* focused = FocusedEntry();
  if (!focused) return;
  const TQueuedMessage& m = focused->Message;
  const std::string question = "Remove message " + std::to_string(m.Number) + " from " + Queue.Source + "?\x0D\x0D" +
                               PrintableText(m.Subject()) + "\x0D" + PrintableText(LeadLine(m));
  if (MessageBox(question, mfConfirmation | mfYesButton | mfNoButton) != cmYes) return;
  TInPacketDir inPacketDir;
  std::string unconfirmed;
  if (!inPacketDir)
    MessageBox("Unable to remove the message\x0D" + LocaleToCp437(inPacketDir.Reason()), mfError | mfOKButton);
  else if (TResult removed = RemoveQueuedMessage(QwkName, m.Number, m.Header + m.Text, &unconfirmed); !removed)
    MessageBox("Unable to remove the message\x0D" + LocaleToCp437(removed.Reason()), mfError | mfOKButton);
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
    // Cleared before Close, and the method returns right after it, so nothing of the window is
    // used once it has closed.
    ClearEvent(Event);
    Close();
    return;
  }
  TWindow::HandleEvent(Event);
}

void TQueueWindow::SetState(uint16_t State, bool Enable) {
  TWindow::SetState(State, Enable);
  if (!(State & sfActive) || !Enable || !List) return;
  bool changed = false;
  {
    TInPacketDir inPacketDir;
    changed = !inPacketDir || FilesStamp(QwkName) != Stamp;
  }
  if (changed) Reload(false);
}

void ShowQueue() {
  // The window keeps its own copy of the name, so a later change of the addressing does not move
  // an open window to another queue.
  auto* w = new TQueueWindow(Desktop->GetExtent(), ListingMailer.SendOptions.QwkName.Str());
  Application->InsertWindow(w);
}
