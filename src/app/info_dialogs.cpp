/*
 * Builds the texts of three modal dialogs and shows them. Each Show function creates a dialog,
 * inserts static texts and an OK button, and hands it to Run, which returns the command that ended
 * it. Only ShowWelcome passes that command on, so that the start-up can tell a quit from a plain
 * close.
 */
#include "app/info_dialogs.h"

#include <initializer_list>

#include "core/settings.h"
#include "tui/controls/button.h"
#include "tui/controls/static_text.h"
#include "tui/program.h"

namespace {
// Joins lines with 0x0D; each line is stored with a leading 0x03 (centred).
std::string Centred(std::initializer_list<std::string> Lines) {
  std::string out;
  bool first = true;
  for (const std::string& l : Lines) {
    // The break goes before every line but the first, so the text ends without one.
    if (!first) out += '\x0D';
    first = false;
    // An empty line gets no centring mark: "a", "", "b" becomes 03 a 0D 0D 03 b.
    if (!l.empty()) out += '\x03' + l;
  }
  return out;
}

TButton* OkButton(const TRect& R) { return new TButton(R, "O~k~", cmOK, bfDefault); }

uint16_t Run(TDialog* D) { return Application->ExecuteDialog(D, nullptr); }

// Alt+X, the program's quit key, also works while the welcome dialog is up: it ends the
// dialog with cmQuit, which the start-up passes on.
class TWelcomeDialog : public TDialog {
 public:
  using TDialog::TDialog;
  // The key is taken before TDialog sees it, and the event is cleared so that nothing handles it a
  // second time.
  void HandleEvent(TEvent& Event) override {
    if (Event.What == evKeyDown && Event.KeyDown.KeyCode == kbAltX) {
      EndModal(cmQuit);
      ClearEvent(Event);
      return;
    }
    TDialog::HandleEvent(Event);
  }
};
}  // namespace

std::string WelcomeText() {
  return Centred({"This program helps you create and mail", "Korla Conference Listings to",
                  "QUENDRAVIK.", "", "We currently maintain the",
                  "Korla Conference list, and this", "program is the tool we use."});
}

std::string AboutText() {
  return Centred({std::string("Kor Mail 1.00") + '\xE1', "Creates and Mails Korla Conference",
                  "listings to QUENDRAVIK"});
}

// Any value other than 0 and 1 gives the third text. The first one also ends with an extra line
// break.
std::string HelpOverviewTexts(int Which) {
  switch (Which) {
    case 0:
      return Centred({"This program helps you prepare", "Korla Conference listings and send",
                      "them to QUENDRAVIK, where they will", "be combined into the Conference",
                      "Master List"}) + '\x0D';
    case 1:
      return Centred({"You can send us this listing via", "your own BBS, provided it is",
                      "part of Korla.", "Or you can call QUENDRAVIK",
                      std::string("directly at ") + settings::ListKeeperPhone});
    default:
      return Centred({"F3 to enter text for listing", "F9 to produce mail packet.",
                      "Use menu Help/Browse to view documentation"});
  }
}

uint16_t ShowWelcome() {
  // ofCentered sets the position, so this rectangle matters for its size, 40 by 16. The button is
  // 10 wide and starts at column 15, which centres it.
  auto* d = new TWelcomeDialog(TRect(0, 0, 40, 16), "Welcome to Korla Mail");
  d->Options |= ofCentered;
  d->Insert(new TStaticText(TRect(4, 2, 36, 13), WelcomeText()));
  d->Insert(OkButton(TRect(15, 13, 25, 15)));
  return Run(d);
}

void ShowAbout() {
  auto* d = new TDialog(TRect(0, 0, 40, 16), "About Korla Mail");
  d->Options |= ofCentered;
  d->Insert(new TStaticText(TRect(4, 2, 36, 6), AboutText()));
  d->Insert(OkButton(TRect(15, 10, 25, 12)));
  Run(d);
}

void ShowHelpOverview() {
  auto* d = new TDialog(TRect(0, 0, 50, 19), "What Korla Mail Does");
  d->Options |= ofCentered;
  // The rows are shared out by hand: first text 1 to 5, button 7 and 8, second text 9 to 14, third
  // 15 to 17. A longer text needs the others moved.
  d->Insert(new TStaticText(TRect(4, 1, 46, 6), HelpOverviewTexts(0)));
  d->Insert(new TStaticText(TRect(4, 9, 46, 15), HelpOverviewTexts(1)));
  d->Insert(new TStaticText(TRect(4, 15, 46, 18), HelpOverviewTexts(2)));
  d->Insert(OkButton(TRect(20, 7, 30, 9)));
  Run(d);
}
