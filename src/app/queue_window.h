// The queue window (Listing / Show queue): the messages waiting in the reply packet, one a
// line; Enter shows a message's text read-only, E opens its listing for editing, Del removes
// a message after a question.
#pragma once

#include <string>

#include "qwk/archive/control_dat.h"
#include "qwk/queue/queue_view.h"
#include "tui/window.h"

class TQueueList;
class TStaticText;

class TQueueWindow : public TWindow {
 public:
  // The queue under QwkName, read at once.
  TQueueWindow(const TRect& Bounds, std::string QwkName);

  // Reads the queue again (after a removal, or when asked); a failure is told in a box, or
  // only on the window's first line without Box.
  void Reload(bool Box = true);
  // Opens a read-only window on the focused message: its header fields, then its text.
  void ShowFocusedText();
  // The focused message's addressing on the line under the list.
  void ShowFocusedDetail();
  // Opens the focused upload's listing in a new window, where F9 replaces it (E).
  void EditFocused();
  // Asks, then removes the focused message from the reply file and the packet.
  void RemoveFocused();
  void HandleEvent(TEvent& Event) override;
  // Brought to the front again, it reads the queue again when the files changed meanwhile
  // (a send from another window).
  void SetState(uint16_t State, bool Enable) override;

  const TQueueView& View() const { return Queue; }

 private:
  friend class TQueueList;
  // The entry the list's focus is on; null when the list is empty.
  const TQueueEntry* FocusedEntry() const;
  std::string QwkName;
  TQueueView Queue;
  TQueueList* List = nullptr;
  TStaticText* Summary = nullptr;
  TStaticText* Heading = nullptr;
  TStaticText* Detail = nullptr;
  TBoardControl Board;       // the board's conferences, when its packet or CONTROL.DAT is here
  std::string BoardProblem;  // why they could not be read
  std::string Stamp;  // size and change time of the packet and the reply file when read
};

// Listing / Show queue: opens the window on ListingMailer's QWK name.
void ShowQueue();
