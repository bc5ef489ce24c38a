// Find, replace and search again.
#include <algorithm>

#include "base/cp437.h"
#include "tui/editor/editor.h"
#include "tui/editor/editor_scan.h"
#include "tui/group.h"

namespace {
// Case is ignored for code page 437's letters, accented ones too.
char FoldCase(char c) { return Cp437Upper(c); }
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
  auto cases = [&](char c, char& a, char& b) {
    a = exact ? c : FoldCase(c);
    b = exact ? a : Cp437Lower(a);
  };
  char a1, b1, a2, b2;
  cases(findStr.front(), a1, b1);
  cases(findStr.back(), a2, b2);
  // Only places where the first and the last character both fit (in either case when case
  // does not matter) are tried: they are found sixteen places at a time in the text before
  // the gap and behind it, and the few places whose match would straddle the gap are looked
  // at one by one. A frequent first letter alone costs nothing.
  auto gap = static_cast<TBufPos>(findStr.size() - 1);
  TBufPos last = BufLen - gap - 1;  // the last place a match can start
  TBufPos gapAt = GapPos();
  auto fits = [&](TBufPos p) {
    char f = BufChar(p), l = BufChar(p + gap);
    return (f == a1 || f == b1) && (l == a2 || l == b2);
  };
  // The first match in [p, to] (to + 1 when none), within one contiguous piece.
  auto scan = [&](TBufPos p, TBufPos to) -> TBufPos {
    if (p > to) return to + 1;
    const char* at = Buffer + BufPtr(p);
    auto match = [&](size_t i) { return MatchAt(p + static_cast<TBufPos>(i), findStr, options); };
    return p + static_cast<TBufPos>(editor_scan::FindPair(at, to - p + 1, a1, b1, a2, b2, gap, match));
  };
  TBufPos p = CurPtr, hit = BufLen;
  while (p <= last && hit == BufLen) {
    if (p + gap < gapAt) {
      TBufPos to = std::min(last, gapAt - gap - 1);
      TBufPos q = scan(p, to);
      if (q <= to) hit = q;
      p = to + 1;
    } else if (p < gapAt) {
      if (fits(p) && MatchAt(p, findStr, options)) hit = p;
      ++p;
    } else {
      TBufPos q = scan(p, last);
      if (q <= last) hit = q;
      break;
    }
  }
  if (hit == BufLen) return false;
  CloseUndo();
  SetSelect(hit, hit + static_cast<TBufPos>(findStr.size()), false);
  TrackCursor(true);
  DoUpdate();
  return true;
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
      // The replacements of one replace all are one undo step.
      JoinUndo = all && replacedAny;
      InsertText(ReplaceStr, false);
      JoinUndo = false;
      CloseUndo();
      replacedAny = true;
    }
    if (!all) return;
  }
}
