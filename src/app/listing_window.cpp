#include "app/listing_window.h"

#include "app/commands.h"
#include "app/listing_app.h"
#include "app/preview_window.h"
#include "listing/write_qwk.h"
#include "tui/controls/message_box.h"
#include "tui/dialogs/chdir_dialog.h"
#include "tui/dialogs/file_dialog.h"

void TListingEditor::HandleEvent(TEvent& event) {
  TFileEditor::HandleEvent(event);
  if (event.What != evCommand) return;
  switch (event.Message.Command) {
    case cmWriteQwk: WriteQwk(*this); break;
    case cmPreviewQwk: PreviewQwk(*this); break;
    case cmAskInput: ShowNotImplemented(); break;
    default: return;
  }
  ClearEvent(event);
}

TListingWindow::TListingWindow(const TRect& bounds, std::string_view fileName, int number)
    : TEditWindow(bounds, fileName, number,
                  [](const TRect& r, TScrollBar* h, TScrollBar* v, TIndicator* i,
                     std::string_view name) -> TFileEditor* {
                    return new TListingEditor(r, h, v, i, name);
                  }) {}

TListingWindow* OpenListingWindow(std::string_view fileName, bool visible) {
  TRect r = Desktop->GetExtent();
  auto* w = new TListingWindow(r, fileName, wnNoNumber);
  if (!visible) w->Hide();
  auto* result = static_cast<TListingWindow*>(Application->InsertWindow(w));
  TView::EnableCommand(cmWriteQwk);
  return result;
}

void NewListing() { OpenListingWindow("", true); }

void OpenListing() {
  TFileNameRec fileName("*.Kor");
  auto* d = new TFileDialog("*.Kor", "Open file", "~N~ame", fdOpenButton, 100);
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
