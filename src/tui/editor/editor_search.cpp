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

bool TEditor::MatchAt(uint16_t p, std::string_view s, uint16_t options) const {
  if (p + s.size() > BufLen) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = BufChar(static_cast<uint16_t>(p + i));
    if (options & efCaseSensitive ? c != s[i] : FoldCase(c) != FoldCase(s[i])) return false;
  }
  if (options & efWholeWordsOnly) {
    uint16_t end = static_cast<uint16_t>(p + s.size());
    if (p > 0 && IsWordChar(BufChar(p - 1))) return false;
    if (end < BufLen && IsWordChar(BufChar(end))) return false;
  }
  return true;
}

bool TEditor::Search(std::string_view findStr, uint16_t options) {
  if (findStr.empty() || findStr.size() > BufLen) return false;
  uint16_t last = static_cast<uint16_t>(BufLen - findStr.size());
  for (uint32_t p = CurPtr; p <= last; ++p) {
    if (MatchAt(static_cast<uint16_t>(p), findStr, options)) {
      CloseUndo();
      SetSelect(static_cast<uint16_t>(p), static_cast<uint16_t>(p + findStr.size()), false);
      TrackCursor(true);
      DoUpdate();
      return true;
    }
  }
  return false;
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
