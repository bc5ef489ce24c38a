// Find, replace and search again.
#include <algorithm>

#include "tui/editor/editor.h"
#include "tui/group.h"

namespace {
char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsWordChar(char c) {
  auto u = static_cast<unsigned char>(c);
  return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' ||
         u >= 0x80;
}
}  // namespace

bool TEditor::MatchAt(TBufPos p, std::string_view s, uint16_t options) const {
  if (uint64_t{p} + s.size() > BufLen) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = BufChar(p + static_cast<TBufPos>(i));
    if (options & efCaseSensitive ? c != s[i] : FoldCase(c) != FoldCase(s[i])) return false;
  }
  if (options & efWholeWordsOnly) {
    TBufPos end = p + static_cast<TBufPos>(s.size());
    if (p > 0 && IsWordChar(BufChar(p - 1))) return false;
    if (end < BufLen && IsWordChar(BufChar(end))) return false;
  }
  return true;
}

bool TEditor::Search(std::string_view findStr, uint16_t options) {
  if (findStr.empty() || findStr.size() > BufLen - CurPtr) return false;
  bool exact = options & efCaseSensitive;
  char first = exact ? findStr[0] : FoldCase(findStr[0]);
  char other = !exact && first >= 'A' && first <= 'Z' ? static_cast<char>(first - 'A' + 'a') : first;
  // Candidates are the places of the first character (in either case, when case does not
  // matter); each kind's next place is looked for again only once it has been taken. The
  // scans skip the gap wherever it lies, so a match may straddle it.
  TBufPos last = BufLen - static_cast<TBufPos>(findStr.size());
  TBufPos nextFirst = FindForward(CurPtr, first);
  TBufPos nextOther = other == first ? BufLen : FindForward(CurPtr, other);
  for (;;) {
    TBufPos p = std::min(nextFirst, nextOther);
    if (p > last) return false;
    if (MatchAt(p, findStr, options)) {
      CloseUndo();
      SetSelect(p, p + static_cast<TBufPos>(findStr.size()), false);
      TrackCursor(true);
      DoUpdate();
      return true;
    }
    if (p == nextFirst) nextFirst = FindForward(p + 1, first);
    if (p == nextOther) nextOther = FindForward(p + 1, other);
  }
}

void TEditor::Find() {
  TFindDialogRec rec;
  rec.Find = FindStr;
  rec.Options = EditorFlags & (efCaseSensitive | efWholeWordsOnly);
  if (EditorDialog(edFind, &rec) == cmCancel) return;
  FindStr = rec.Find.Str();
  EditorFlags = (EditorFlags & ~(efCaseSensitive | efWholeWordsOnly | efDoReplace | efReplaceAll)) |
                (rec.Options & (efCaseSensitive | efWholeWordsOnly));
  DoSearchReplace();
}

void TEditor::Replace() {
  TReplaceDialogRec rec;
  rec.Find = FindStr;
  rec.Replace = ReplaceStr;
  rec.Options = EditorFlags & (efCaseSensitive | efWholeWordsOnly | efPromptOnReplace | efReplaceAll);
  if (EditorDialog(edReplace, &rec) == cmCancel) return;
  FindStr = rec.Find.Str();
  ReplaceStr = rec.Replace.Str();
  uint16_t keep = efCaseSensitive | efWholeWordsOnly | efPromptOnReplace | efReplaceAll;
  EditorFlags = (EditorFlags & ~(keep | efDoReplace)) | (rec.Options & keep) | efDoReplace;
  DoSearchReplace();
}

void TEditor::DoSearchReplace() {
  uint16_t flags = EditorFlags;
  bool replacing = flags & efDoReplace, all = replacing && (flags & efReplaceAll);
  bool replacedAny = false;
  for (;;) {
    if (!Search(FindStr, flags)) {
      if (!(all && replacedAny)) EditorDialog(edSearchFailed, nullptr);
      return;
    }
    if (!replacing) return;
    uint16_t answer = cmYes;
    if (flags & efPromptOnReplace) {
      // The prompt is told where the match is so that it can stay clear of it.
      TPoint at = MakeGlobal({CurPos.X - Delta.X, CurPos.Y - Delta.Y});
      answer = EditorDialog(edReplacePrompt, &at);
    }
    if (answer == cmCancel) return;
    if (answer == cmYes) {
      CloseUndo();
      InsertText(ReplaceStr, false);
      CloseUndo();
      replacedAny = true;
    }
    if (!all) return;
  }
}
