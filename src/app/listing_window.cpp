#include "app/listing_window.h"

#include "app/commands.h"
#include "app/listing_app.h"
#include "app/preview_window.h"
#include "app/requeue.h"
#include "base/text_encoding.h"
#include "listing/write_qwk.h"
#include "qwk/files/packet_dir.h"
#include "tui/controls/message_box.h"
#include "tui/dialogs/chdir_dialog.h"
#include "tui/dialogs/file_dialog.h"

void TListingEditor::HandleEvent(TEvent& Event) {
  TFileEditor::HandleEvent(Event);
  if (Event.What != evCommand) return;
  switch (Event.Message.Command) {
    case cmWriteQwk: {
      // The packet's files are named from its folder.
      TInPacketDir inPacketDir;
      if (!inPacketDir) MessageBox("Unable to reach the packet\x0D" + LocaleToCp437(inPacketDir.Reason()), mfError | mfOKButton);
      else if (Requeue) WriteQwkReplacing(*this);
      else WriteQwk(*this);
      break;
    }
    case cmPreviewQwk: PreviewQwk(*this); break;
    case cmAskInput: ShowNotImplemented(); break;
    default: return;
  }
  ClearEvent(Event);
}

// The window gets its editor from this function, so TListingEditor::HandleEvent is reached only
// because a TListingEditor is created here.
TListingWindow::TListingWindow(const TRect& Bounds, std::string_view FileName, int Number)
    : TEditWindow(Bounds, FileName, Number,
                  [](const TRect& R, TScrollBar* H, TScrollBar* V, TIndicator* I,
                     std::string_view Name) -> TFileEditor* {
                    return new TListingEditor(R, H, V, I, Name);
                  }) {}

std::string TListingWindow::GetTitle(int MaxSize) {
  auto* editor = static_cast<TListingEditor*>(Editor);
  if (editor && editor->FileName.empty() && editor->Requeue) return RequeueTitle(*editor->Requeue);
  return TEditWindow::GetTitle(MaxSize);
}

TListingWindow* OpenListingWindow(std::string_view FileName, bool Visible) {
  TRect r = Desktop->GetExtent();
  auto* w = new TListingWindow(r, FileName, wnNoNumber);
  // Hidden before it is inserted, so the clipboard window does not flash up.
  if (!Visible) w->Hide();
  // Callers must test the result for null and use it rather than w.
  auto* result = static_cast<TListingWindow*>(Application->InsertWindow(w));
  TView::EnableCommand(cmWriteQwk);
  return result;
}

void NewListing() { OpenListingWindow("", true); }

void OpenListing() {
  TFileNameRec fileName("*.Kor");
  auto* d = new TFileDialog("*.Kor", "Open file", "~N~ame", fdOpenButton, 100);
  // The dialog writes the chosen name into fileName; on cancel no window is opened.
  if (Application->ExecuteDialog(d, &fileName) != cmCancel)
    OpenListingWindow(fileName.View(), true);
}

void ChangeDirectory() {
  Application->ExecuteDialog(new TChDirDialog(cdNormal, 0), nullptr);
}

void ShowClipboard() {
  if (!ClipboardWindow) {
    MessageBox("The clipboard is not available.", mfError | mfOKButton);
    return;
  }
  ClipboardWindow->Select();
  ClipboardWindow->Show();
}
