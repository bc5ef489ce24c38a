#include "base/nfc.h"

#include <utf8proc.h>

#include <cstdlib>
#include <memory>

#include "base/cp437.h"
#include "base/text_encoding.h"

namespace {
bool IsMark(char32_t Cp) { return utf8proc_get_property(static_cast<utf8proc_int32_t>(Cp))->combining_class != 0; }

struct TFree {
  void operator()(utf8proc_uint8_t* P) const { std::free(P); }
};

// The NFC form of a few characters as one code point, or 0.
char32_t OneCharacter(const std::string& Text) {
  utf8proc_uint8_t* out = nullptr;
  const utf8proc_ssize_t n =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(Text.data()), static_cast<utf8proc_ssize_t>(Text.size()),
                   &out, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  std::unique_ptr<utf8proc_uint8_t, TFree> owned(out);
  if (n <= 0) return 0;
  const std::string_view composed(reinterpret_cast<const char*>(out), static_cast<size_t>(n));
  char32_t cp = 0;
  const size_t len = DecodeUtf8(composed, 0, cp);
  return len != 0 && len == composed.size() ? cp : 0;
}

bool InCodePage(char32_t Cp) {
  uint8_t ch = 0;
  return Cp != 0 && UnicodeToCp437Char(Cp, ch) && ch >= 0x20;
}
}  // namespace

bool MayCompose(std::string_view Text) {
  for (size_t i = 0; i < Text.size();) {
    if (static_cast<unsigned char>(Text[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t cp;
    const size_t len = DecodeUtf8(Text, i, cp);
    if (len == 0) return false;
    if (IsMark(cp)) return true;
    i += len;
  }
  return false;
}

std::optional<std::string> ComposeAccents(std::string_view Text) {
  if (!MayCompose(Text)) return std::nullopt;
  std::string out;
  out.reserve(Text.size());
  size_t last = std::string::npos;  // where the last character written begins in out
  char32_t lastCp = 0;
  bool changed = false;
  for (size_t i = 0; i < Text.size();) {
    char32_t cp = static_cast<unsigned char>(Text[i]);
    const size_t len = cp < 0x80 ? 1 : DecodeUtf8(Text, i, cp);
    if (len == 0) return std::nullopt;
    i += len;
    if (last != std::string::npos && IsMark(cp))
      if (const char32_t c = ComposePair(lastCp, cp); InCodePage(c)) {
        out.resize(last);
        AppendUtf8(out, c);
        lastCp = c;
        changed = true;
        continue;
      }
    last = out.size();
    lastCp = cp;
    AppendUtf8(out, cp);
  }
  if (!changed) return std::nullopt;
  return out;
}

char32_t ComposePair(char32_t Base, char32_t Mark) {
  std::string pair;
  AppendUtf8(pair, Base);
  AppendUtf8(pair, Mark);
  return OneCharacter(pair);
}
