#include "base/nfc.h"

#include <utf8proc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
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

// The bytes of w that are 0xCC or above (each byte's top bit), and no others.
uint64_t HighLeads(uint64_t w) {
  constexpr uint64_t Top = 0x8080808080808080ull, Low6 = 0x3F3F3F3F3F3F3F3Full;
  constexpr uint64_t Step = 0x3434343434343434ull, Sixth = 0x4040404040404040ull;
  const uint64_t lead = w & (w << 1) & Top;                  // 11xxxxxx
  const uint64_t above = (((w & Low6) + Step) & Sixth) << 1;  // xx001100 and up: no carry leaves a byte
  return lead & above;
}

bool InCodePage(char32_t Cp) {
  uint8_t ch = 0;
  return Cp != 0 && UnicodeToCp437Char(Cp, ch) && ch >= 0x20;
}
}  // namespace

bool MayCompose(std::string_view Text) {
  // Every combining mark is U+0300 or above: its lead byte is 0xCC or above. Words of
  // eight bytes without such a byte are passed over, so that text in accented Latin
  // letters (their lead bytes are 0xC2 to 0xCB) costs a scan.
  const char* p = Text.data();
  const size_t n = Text.size();
  for (size_t i = 0; i < n;) {
    if (i + sizeof(uint64_t) <= n) {
      uint64_t w;
      std::memcpy(&w, p + i, sizeof w);
      if (!HighLeads(w)) {
        i += sizeof w;
        continue;
      }
    }
    if (static_cast<unsigned char>(p[i]) < 0xCC) {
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
