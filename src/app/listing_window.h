// Listing windows: full-desktop editor windows whose editor knows the Listing commands.
#pragma once

#include <optional>
#include <string_view>

#include "mailer/queued_upload.h"

#include "tui/editor/edit_window.h"
#include "tui/editor/file_editor.h"

class TListingEditor : public TFileEditor {
 public:
  using TFileEditor::TFileEditor;
  // F9 runs the Write-packet command on this editor; F8 is not implemented.
  void HandleEvent(TEvent& Event) override;

  // The queued message this listing was opened from (app/requeue.h): F9 replaces it.
  std::optional<TQueuedListing> Requeue;
};

class TListingWindow : public TEditWindow {
 public:
  TListingWindow(const TRect& Bounds, std::string_view FileName, int Number);
  // An untitled window opened from a queued message names it.
  std::string GetTitle(int MaxSize) override;
};

// Opens a desktop-sized listing window (hidden unless visible); null when refused.
// Every call leaves cmWriteQwk enabled.
TListingWindow* OpenListingWindow(std::string_view FileName, bool Visible);
void NewListing();
void OpenListing();
void ChangeDirectory();
void ShowClipboard();
