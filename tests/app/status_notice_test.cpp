// The confirmation of a send on the status line lasts until the next key or mouse event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/commands.h"
#include "app_fixture.h"
#include "tui/editor/edit_window.h"
#include "tui/status_line.h"

namespace {

// Each round sets a notice, checks that it is on the screen, sends one event and checks that it is
// gone. All rounds are queued first and then run in a single program run.
TEST_F(AppTest, StatusNoticeLastsUntilTheNextKeyOrMouseEvent) {
  struct TCase {
    const char* Name;
    TEvent Event;
  } cases[] = {
      {"key", TEvent::Key(kbLeft)},
      {"mouse move", TEvent::MouseAt(evMouseMove, {40, 12}, 0)},
      {"click on the desktop", TEvent::MouseAt(evMouseDown, {40, 12})},
  };
  std::vector<std::string> shown, after;
  Driver.PushKey(kbEnter);  // the welcome dialog
  // The actions run later, inside RunApp, and capture c by reference. That works because c refers
  // to an element of cases, which outlives the run. A copy made for each round would be gone by
  // then.
  for (const TCase& c : cases) {
    Driver.PushAction([&] { StatusLine->SetNotice(std::string("Added ") + c.Name); });
    Driver.PushAction([&] {
      ListingApp.Repaint();
      shown.push_back(Driver.Find(std::string("Added ") + c.Name) ? "shown" : "missing");
    });
    Driver.PushEvent(c.Event);
    // Completes the click, so that no button is left down for the next round.
    if (c.Event.What == evMouseDown) Driver.PushEvent(TEvent::MouseAt(evMouseUp, c.Event.Mouse.Where));
    Driver.PushAction([&] {
      ListingApp.Repaint();
      after.push_back(Driver.Find("Added ") ? "kept" : "gone");
    });
  }
  Driver.PushCommand(cmQuit);
  RunApp();
  EXPECT_EQ(shown, std::vector<std::string>(3, "shown"));
  EXPECT_EQ(after, std::vector<std::string>(3, "gone"));
}

TEST_F(AppTest, ACharacterCp437LacksIsNotEnteredAndTheStatusLineSaysSoUntilTheNextKey) {
  TEvent euro = TEvent::Command(cmCharLacking);  // as the terminal's decoder reports it
  euro.Message.InfoLong = 0x20AC;
  const std::string pastedText = "b";
  // The event carries only a pointer to the text, so pastedText has to live until RunApp returns.
  TEvent paste = TEvent::Command(cmPasteText, const_cast<std::string*>(&pastedText));
  // Here the code point lies above the low eight bits, unlike in the plain event, which holds it
  // unshifted.
  paste.Message.InfoLong = 0x20AC << 8;  // a paste that left out a euro sign
  std::string text, notice, afterPaste, pasteText, afterKey;
  Driver.PushKey(kbEnter);  // the welcome dialog
  Driver.PushCommand(cmNew);
  Driver.PushText("a");
  Driver.PushEvent(euro);
  Driver.PushAction([&] {
    ListingApp.Repaint();
    auto* w = dynamic_cast<TEditWindow*>(Desktop->Current);
    ASSERT_NE(w, nullptr);
    text = w->Editor->Text();
    notice = StatusLine->Notice();
  });
  // Overwrites the first notice, so that the one found after the paste must come from the paste
  // itself.
  Driver.PushAction([&] { StatusLine->SetNotice("an older notice"); });
  Driver.PushEvent(paste);
  Driver.PushAction([&] {
    afterPaste = StatusLine->Notice();
    pasteText = dynamic_cast<TEditWindow*>(Desktop->Current)->Editor->Text();
  });
  Driver.PushKey(kbLeft);
  Driver.PushAction([&] { afterKey = StatusLine->Notice(); });
  Driver.PushCommand(cmQuit);
  Driver.PushKey('n');  // do not save
  RunApp();
  EXPECT_EQ(text, "a");
  EXPECT_EQ(notice, "Not entered: U+20AC has no form in code page 437");
  EXPECT_EQ(afterPaste, notice) << "a paste that left a character out says so too";
  EXPECT_EQ(pasteText, "ab");
  EXPECT_EQ(afterKey, "");
}

}  // namespace
