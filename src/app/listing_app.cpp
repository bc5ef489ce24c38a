/*
 * Runs the full-screen program: it starts and ends the application, builds the menu bar and the
 * status line, and answers the commands that no window took. Init must come first, as it sets up
 * the screen, the start directory, the clipboard window and the settings; OpenStartFiles then
 * opens the named files, and Run offers recovery copies before it enters the main loop. A quit
 * from the welcome dialog is kept in QuitAtStart and acted on in Run. Done clears the clipboard
 * pointers that Init set.
 */
#include "app/listing_app.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "app/commands.h"
#include "app/conference_picker.h"
#include "qwk/archive/control_dat.h"
#include "qwk/files/packet_dir.h"
#include "app/doc_window.h"
#include "app/info_dialogs.h"
#include "app/listing_window.h"
#include "app/queue_window.h"
#include "base/text_encoding.h"
#include "mailer/listing_mailer.h"
#include "tui/controls/message_box.h"
#include "tui/driver/osc52.h"
#include "tui/editor/editor_dialog.h"
#include "tui/editor/file_editor.h"
#include "tui/editor/recovery_keeper.h"
#include "tui/editor/std_editor_dialog.h"
#include "tui/status_line.h"

TListingApp ListingApp;
std::string StartDir;
// Set by Init and null again after Done; it is also null when the window could not be opened.
TListingWindow* ClipboardWindow = nullptr;

void ShowNotImplemented() {
  MessageBox("This feature is not implemented.", mfError | mfOKButton);
}

namespace {
// getcwd with a null buffer allocates the result itself, so it is released with free. The name
// ends in exactly one added slash, or in the one it had, so that a file name can be appended
// directly; when getcwd fails the result is "/".
std::string CurrentDirectory() {
  std::string dir;
  std::unique_ptr<char, void (*)(void*)> cwd(getcwd(nullptr, 0), free);
  if (cwd) dir = cwd.get();
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}
}  // namespace

void TListingApp::Init() {
  // The tests (and a curious user) ask for every partial paint to be checked.
  if (std::getenv("KORMAIL_CHECK_PAINT")) CheckPaint = true;
  // The dialogs and windows below need the screen and the desktop, so this comes before them.
  TApplication::Init();
  StartDir = CurrentDirectory();
  ChosenMode = ScreenMode;
  TEditor::ResetFirstUseHints();
  // No screen has -1 rows, so the first ToggleVideo starts from ScreenMode.
  RowsAfterToggle = -1;
  EmergencyDir = StartDir;
  RecoverySettings.Enabled = true;
  DisableCommands({cmCut, cmCopy, cmPaste, cmUndo, cmRedo, cmClear, cmSave, cmSaveAs, cmFind,
                   cmReplace, cmSearchAgain, cmWriteQwk});
  EditorDialog = StdEditorDialog;
  ClipboardWindow = OpenListingWindow("", false);
  if (ClipboardWindow) {
    // Clipboard points at an editor inside ClipboardWindow and must not be used after that window
    // is gone.
    Clipboard = ClipboardWindow->Editor;
    Clipboard->CanUndo = false;
  }
  // A quit is only noted here; the rest of Init still runs, with its messages about the settings.
  QuitAtStart = ShowWelcome() == cmQuit;
  ListingMailer.Init();
  UseConferencePicker();
  // The file's name on a line of its own, so that the box wraps it apart from the reason.
  const std::string settings = SettingsFileName();
  // why serves two results: the reason when the file is damaged, and otherwise, when not empty,
  // the settings given twice. In that second case the file is still used.
  if (std::string why; ListingMailer.UseSettingsFile(settings, why) == TSettingsLoad::Damaged) {
    MessageBox("The settings file is damaged and is ignored: the built-in addressing is used.\x0D" +
                   SystemNameToCp437(settings) + "\x0D" + why,
               mfWarning | mfOKButton);
  } else if (!why.empty()) {
    // The message box breaks lines at 0x0D, not at a newline.
    std::replace(why.begin(), why.end(), '\n', '\x0D');
    MessageBox("A setting is given twice:\x0D" + SystemNameToCp437(settings) + "\x0D" + why, mfInformation | mfOKButton);
  }
  // The packet folder of the settings, unless the command line named one.
  if (PacketDir().empty()) SetPacketDir(PacketDirSetting(ListingMailer.SettingsFile()));
  SetBoardPacket(PathSetting(ListingMailer.SettingsFile(), "board-packet"));
  // Set first so that Auto holds when the settings file has no clipboard entry.
  ClipboardSetting = TClipboardMode::Auto;
  if (const std::string* mode = ListingMailer.SettingsFile().Find("clipboard"))
    ParseClipboardMode(*mode, ClipboardSetting);
}

namespace {
// Opens one file named at start-up as Open would; a name that does not exist yet gives an
// empty window under that name, made on the first save.
TListingWindow* OpenStartFile(const std::string& Name) {
  struct stat st{};
  // Only a missing name takes this path. Any other failure of stat, such as a directory without
  // access, goes to the normal open below.
  if (::stat(Name.c_str(), &st) != 0 && errno == ENOENT) {
    TListingWindow* w = OpenListingWindow("", true);
    if (!w) return nullptr;
    // The window was opened without a name, so the name is given afterwards and the title has to
    // be told to follow.
    w->Editor->FileName = TFileEditor::ExpandName(Name);
    Message(w, evBroadcast, cmUpdateTitle, nullptr);
    return w;
  }
  return OpenListingWindow(Name, true);
}

// The directory a new file would be saved in, when it does not exist.
std::string MissingDirectoryOf(const std::string& FileName) {
  std::filesystem::path dir = std::filesystem::path(FileName).parent_path();
  // A name without a directory part has nothing to check.
  if (dir.empty()) return {};
  struct stat st{};
  // Only ENOENT counts as missing; a directory that can not be looked at for another reason is not
  // reported.
  return ::stat(dir.c_str(), &st) != 0 && errno == ENOENT ? dir.string() : std::string();
}

// Puts the cursor on a 1-based line and column (clamped to the text), in the middle of the
// window when it has to scroll.
void PlaceCursor(TEditor& Editor, TTextPlace Place) {
  // Both 0 means that no place was given, and the cursor stays where the editor put it.
  if (Place.Line <= 0 && Place.Column <= 0) return;
  // Turns 1-based numbers into 0-based ones, with a missing one read as 1: "+,7" asks for line
  // index 0 and column index 6.
  TBufPos line = Editor.LineStartOf(std::max(Place.Line, 1) - 1);
  Editor.JumpTo(Editor.CharPtr(line, std::max(Place.Column, 1) - 1));
}
}  // namespace

void OpenStartFiles(const std::vector<std::string>& Names, const std::vector<TTextPlace>& Places) {
  int opened = 0;
  std::vector<std::string> missing;
  for (size_t i = 0; i < Names.size(); ++i) {
    TListingWindow* w = OpenStartFile(Names[i]);
    // A window that could not be opened is left out of the count and gets no cursor; i still moves
    // on, so the later names keep their own places.
    if (!w) continue;
    ++opened;
    if (i < Places.size()) PlaceCursor(*w->Editor, Places[i]);
    std::string dir = MissingDirectoryOf(w->Editor->FileName);
    // Two files in the same missing directory name it once in the notice.
    if (!dir.empty() && std::find(missing.begin(), missing.end(), dir) == missing.end()) missing.push_back(dir);
  }
  if (opened > 1) ListingApp.Cascade();
  // As nano does: the window opens, and the line says why a save would fail.
  if (!missing.empty() && StatusLine) {
    std::string notice = missing.size() == 1 ? "Directory does not exist: " : "Directories do not exist: ";
    for (size_t i = 0; i < missing.size(); ++i) notice += (i ? ", " : "") + missing[i];
    StatusLine->SetNotice(notice);
  }
}

void TListingApp::Run() {
  // Alt+X in the welcome dialog: the main loop's first command is Quit, after whatever the
  // start-up still had to show.
  if (QuitAtStart) PutEvent(TEvent::Command(cmQuit));
  // What a run that ended without saving left: offered before the work goes on.
  if (!QuitAtStart)
    OfferRecoveryAtStart([](const std::string& Name) -> TFileEditor* {
      TListingWindow* w = Name.empty() ? OpenListingWindow("", true) : OpenStartFile(Name);
      return w ? w->Editor : nullptr;
    });
  // Cleared before the main loop so that a later Run does not quit at once.
  QuitAtStart = false;
  TApplication::Run();
}

void TListingApp::Done() {
  ListingMailer.Done();
  TApplication::Done();
  // TApplication::Done takes the windows down, so both pointers would dangle if they were kept.
  ClipboardWindow = nullptr;
  Clipboard = nullptr;
}

// The items only send command numbers. Those without a case in HandleEvent, such as cmWriteQwk and
// cmAskInput, have to be taken by a window or by the base class.
TMenuBar* TListingApp::InitMenuBar(TRect R) {
  R.B.Y = R.A.Y + 1;
  auto menu = std::make_shared<TMenu>();
  menu->Items = {
      NewSubMenu("~F~ile", hcNoContext, StdFileMenuItems()),
      NewSubMenu("~E~dit", hcNoContext,
                 StdEditMenuItems() + std::vector<TMenuItem>{
                                          NewLine(),
                                          NewItem("~S~how Clipboard", "", kbNoKey, cmShowClip)}),
      NewSubMenu("~S~earch", hcNoContext,
                 {NewItem("~F~ind...", "", kbNoKey, cmFind),
                  NewItem("~R~eplace...", "", kbNoKey, cmReplace),
                  NewItem("~S~earch again", "", kbNoKey, cmSearchAgain)}),
      NewSubMenu("~L~isting", hcNoContext,
                 {NewItem("~C~reate", "", kbNoKey, cmNew),
                  NewItem("Write ~Q~wk", "F9", kbF9, cmWriteQwk),
                  NewItem("Pre~v~iew Qwk", "", kbNoKey, cmPreviewQwk),
                  NewItem("Show q~u~eue", "", kbNoKey, cmShowQueue),
                  NewItem("~A~sk Input", "F8", kbF8, cmAskInput),
                  NewItem("~P~rint", "", kbNoKey, cmPrint)}),
      NewSubMenu("~W~indows", hcNoContext, StdWindowMenuItems()),
      NewSubMenu("Op~t~ions", hcNoContext,
                 {NewItem("~T~oggle video mode", "", kbNoKey, cmToggleVideo)}),
      NewSubMenu("~H~elp", hcNoContext,
                 {NewItem("~A~bout", "", kbNoKey, cmAbout),
                  NewItem("~H~elp", "", kbF1, cmHelpOverview),
                  NewItem("~B~rowse docs", "", kbNoKey, cmBrowseDocs)}),
  };
  return new TMenuBar(R, menu);
}

TStatusLine* TListingApp::InitStatusLine(TRect R) {
  // B.Y lies one past the last row, so this leaves the bottom row alone.
  R.A.Y = R.B.Y - 1;
  // The range 0 to 0xFFFF covers every help context, so one set of keys serves the whole program.
  // The entry with an empty text binds Ctrl+F5 without showing it.
  return new TStatusLine(R, {TStatusDef{0, 0xFFFF,
                                        {{"~F2~ Save", kbF2, cmSave},
                                         {"~F3~ Open", kbF3, cmOpen},
                                         {"~Alt-F3~ Close", kbAltF3, cmClose},
                                         {"~F5~ Zoom", kbF5, cmZoom},
                                         {"~F6~ Next", kbF6, cmNext},
                                         {"~F9~ QWK", kbF9, cmWriteQwk},
                                         {"~F10~ Menu", kbF10, cmMenu},
                                         {"", kbCtrlF5, cmResize}}}});
}

void TListingApp::ToggleVideo() {
  // While the screen still has the rows the last toggle left, the next one starts from the mode
  // asked for, not the mode in force. A terminal that stays at 30 rows when asked for 50 is so
  // asked for 25 the next time. After a resize by hand, ScreenMode counts again.
  const uint16_t from = Size.Y == RowsAfterToggle ? ChosenMode : ScreenMode;
  // The exclusive or flips the 8x8 font bit, which stands for 50 rows here and 25 without it, and
  // leaves the other mode bits alone.
  ChosenMode = from ^ smFont8x8;
  const int before = Size.Y, asked = (ChosenMode & smFont8x8) ? 50 : 25;
  const bool changed = SetScreenMode(ChosenMode);
  RowsAfterToggle = Size.Y;
  // No message is needed when there is no driver to ask or when the terminal gave the rows asked
  // for.
  if (!Driver || Size.Y == asked) return;
  if (!changed)
    MessageBox(mfInformation | mfOKButton,
               "Asked the terminal for %d rows; it kept its %d rows: it takes no size requests, or its "
               "screen holds no more. Resize its window by hand to get %d rows.",
               asked, before, asked);
  else
    MessageBox(mfInformation | mfOKButton,
               "Asked the terminal for %d rows; it gave %d. Toggle again for %d rows.", asked, Size.Y,
               asked == 50 ? 25 : 50);
}

void TListingApp::OutOfMemory() {
  MessageBox("Not enough memory for this operation.", mfError | mfOKButton);
}

void TListingApp::WriteShellMsg() { std::fputs("Type exit to return to Korla Mail...\n", stdout); }

void TListingApp::ShellNotStarted(const char* Shell, int Error) {
  // The shell's name and the system's error text come in the locale's encoding and are converted
  // for the screen. They are passed as arguments, so a percent sign in them is not read as a
  // format.
  MessageBox(mfError | mfOKButton, "Cannot start the shell %s.\x0D%s", SystemNameToCp437(Shell).c_str(),
             LocaleToCp437(std::strerror(Error)).c_str());
}

void TListingApp::HandleEvent(TEvent& Event) {
  // The base class goes first and passes the event on to the windows. A command taken there is
  // cleared and no longer has What equal to evCommand, so the cases below see only what is left
  // over.
  TApplication::HandleEvent(Event);
  if (Event.What != evCommand) return;
  switch (Event.Message.Command) {
    case cmOpen: OpenListing(); break;
    case cmNew: NewListing(); break;
    case cmChangeDir: ChangeDirectory(); break;
    case cmShowClip: ShowClipboard(); break;
    case cmShowQueue: ShowQueue(); break;
    // No listing window took it.
    case cmPreviewQwk: MessageBox("Open a listing window and select a listing first.", mfError | mfOKButton); break;
    case cmPrint: ShowNotImplemented(); break;
    case cmAbout: ShowAbout(); break;
    case cmHelpOverview: ShowHelpOverview(); break;
    case cmBrowseDocs: BrowseDocs(); break;
    case cmToggleVideo: ToggleVideo(); break;
    default: return;
  }
  // Reached only after a case above has acted; an unknown command returns from default uncleared,
  // so the caller can still see it.
  ClearEvent(Event);
}
