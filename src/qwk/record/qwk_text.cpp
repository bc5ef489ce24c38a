/*
 * Converts text to QWK line ends inside the caller's buffer, one character for one.
 */
#include "qwk/record/qwk_text.h"

#include <cstring>

void ReplaceChar(char* Text, char Find, char Replacement) {
  for (char* p = Text; *p; ++p)
    if (*p == Find) *p = Replacement;
}

char* ToQwkText(char* Text) {
  ReplaceChar(Text, '\n', QwkLineEnd);
  // A CR LF pair thus becomes a blank and 0xE3.
  ReplaceChar(Text, '\r', ' ');
  size_t len = std::strlen(Text);
  if (len == 0 || Text[len - 1] != QwkLineEnd) {
    Text[len] = QwkLineEnd;
    Text[len + 1] = '\0';
  }
  return Text;
}
