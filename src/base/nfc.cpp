#include "base/nfc.h"

#include <utf8proc.h>

#include <cstdlib>
#include <memory>

#include "base/cp437.h"

namespace {
// A combining mark (it may compose with what precedes it), or a character NFC replaces by
// another whose code page 437 form matters: the Ohm, Kelvin and Angstrom signs.
bool Recomposed(char32_t Cp) {
  if (Cp == 0x2126 || Cp == 0x212A || Cp == 0x212B) return true;
  return utf8proc_get_property(static_cast<utf8proc_int32_t>(Cp))->combining_class != 0;
}

struct TFree {
  void operator()(utf8proc_uint8_t* P) const { std::free(P); }
};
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
    if (Recomposed(cp)) return true;
    i += len;
  }
  return false;
}

std::optional<std::string> ComposeNfc(std::string_view Text) {
  if (!MayCompose(Text)) return std::nullopt;
  utf8proc_uint8_t* out = nullptr;
  const utf8proc_ssize_t n =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(Text.data()), static_cast<utf8proc_ssize_t>(Text.size()),
                   &out, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  std::unique_ptr<utf8proc_uint8_t, TFree> owned(out);
  if (n < 0) return std::nullopt;
  std::string composed(reinterpret_cast<const char*>(out), static_cast<size_t>(n));
  if (composed == Text) return std::nullopt;
  return composed;
}

namespace {
char32_t OneCharacter(const std::string& Text) {
  const auto composed = ComposeNfc(Text);
  if (!composed) return 0;
  char32_t cp;
  const size_t len = DecodeUtf8(*composed, 0, cp);
  return len != 0 && len == composed->size() ? cp : 0;
}
}  // namespace

char32_t ComposedForm(char32_t Cp) {
  std::string one;
  AppendUtf8(one, Cp);
  return OneCharacter(one);
}

char32_t ComposePair(char32_t Base, char32_t Mark) {
  std::string pair;
  AppendUtf8(pair, Base);
  AppendUtf8(pair, Mark);
  return OneCharacter(pair);
}
