/*
 * Draws a two-row summary from state kept in the pane. Path and Error are read at each redraw,
 * while the entry arrives through a cmFileFocused broadcast and is copied into Rec, which triggers
 * the redraw. On the second row an error takes precedence over the entry.
 */
#include "tui/dialogs/file_info_pane.h"

#include <cstdio>

#include "base/text_encoding.h"

TFileInfoPane::TFileInfoPane(const TRect& Bounds) : TView(Bounds) {
  EventMask |= evBroadcast;
}

std::string FormatFileTime(std::time_t T) {
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm tm{};
  // A time that cannot be converted gives an empty text, which Draw lays out as no date.
  if (!localtime_r(&T, &tm)) return {};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s %02d, %04d  %02d:%02d", months[tm.tm_mon % 12], tm.tm_mday,
                tm.tm_year + 1900, tm.tm_hour, tm.tm_min);
  return buf;
}

void TFileInfoPane::Draw() {
  TAttr attr = GetColor(crInfoPane);
  int w = Size.X;
  TDrawBuffer b;
  b.MoveChar(0, ' ', attr, w);
  std::string path = SystemNameToCp437(Path);
  int room = w - 2;
  // The end of a long path is kept so that the wildcard stays visible: with w = 40, room is 38 and
  // a 50-character path becomes ".." plus its last 36 characters.
  if (room > 2 && static_cast<int>(path.size()) > room) path = ".." + path.substr(path.size() - static_cast<size_t>(room - 2));
  b.MoveStr(1, path, attr);
  WriteLine(0, 0, w, 1, b);

  b.MoveChar(0, ' ', attr, w);
  if (!Error.empty()) {
    b.MoveStr(1, LocaleToCp437(Error).substr(0, static_cast<size_t>(std::max(0, room))), attr);
  } else if (HaveRec) {
    std::string date = Rec.Time ? FormatFileTime(Rec.Time) : std::string();
    std::string size = Rec.IsDir ? "Directory" : std::to_string(Rec.Size);
    // Laid out from the right edge: with w = 40, a 19-character date starts at 20, a 4-digit size
    // at 14, and the name gets 12 cells from column 1.
    int dateX = w - 1 - static_cast<int>(date.size());
    int sizeEnd = dateX - 2;
    int sizeX = sizeEnd - static_cast<int>(size.size());
    std::string name = SystemNameToCp437(Rec.Name);
    if (Rec.IsDir) name += "/";
    int nameRoom = sizeX - 2;
    if (nameRoom < 1) {  // too narrow for everything: the name alone
      nameRoom = room;
      // Moving both starts to w makes the checks below skip the size and the date.
      sizeX = dateX = w;
    }
    if (static_cast<int>(name.size()) > nameRoom) name.resize(static_cast<size_t>(std::max(0, nameRoom)));
    b.MoveStr(1, name, attr);
    if (sizeX < w) b.MoveStr(sizeX, size, attr);
    if (dateX < w) b.MoveStr(dateX, date, attr);
  }
  WriteLine(0, 1, w, std::max(0, Size.Y - 1), b);
}

void TFileInfoPane::HandleEvent(TEvent& Event) {
  TView::HandleEvent(Event);
  if (Event.What == evBroadcast && Event.Message.Command == cmFileFocused) {
    if (auto* r = static_cast<const TSearchRec*>(Event.Message.InfoPtr)) {
      // Copied, because the pointer leads into the sender's list, which may be replaced before the
      // next Draw.
      Rec = *r;
      HaveRec = true;
    } else {
      HaveRec = false;
    }
    DrawView();
  }
}
