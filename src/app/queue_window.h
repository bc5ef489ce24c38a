// The queue window (Listing / Show queue): the messages waiting in the reply packet, one a
// line; Enter shows a message's text read-only, Del removes a message after a question.
#pragma once

#include <string>

#include "qwk/queue_view.h"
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
  // Opens a read-only window on the focused message's text.
  void ShowFocusedText();
  // Asks, then removes the focused message from the reply file and the packet.
  void RemoveFocused();
  void HandleEvent(TEvent& Event) override;
  // Brought to the front again, it reads the queue again when the files changed meanwhile
  // (a send from another window).
  void SetState(uint16_t State, bool Enable) override;

  const TQueueView& View() const { return Queue; }

 private:
  friend class TQueueList;
  std::string QwkName;
  TQueueView Queue;
  TQueueList* List = nullptr;
  TStaticText* Summary = nullptr;
  TStaticText* Heading = nullptr;
  std::string Stamp;  // size and change time of the packet and the reply file when read
};

// One line of the list for an entry, at most Width characters; the number column is as wide
// as the highest of Count and the entry's number.
std::string QueueLine(const TQueueEntry& Entry, int Width, size_t Count = 0);
// The column heads above the lines of Count entries.
std::string QueueHeading(int Width, size_t Count = 0);
// A message's text as lines for the viewer (the QWK line ends become LF).
std::string MessageTextLines(std::string_view Body);

// Listing / Show queue: opens the window on ListingMailer's QWK name.
void ShowQueue();
