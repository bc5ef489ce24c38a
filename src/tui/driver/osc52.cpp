/*
 * Turns copied CP437 text into a control sequence that sets the terminal's clipboard, and decides
 * whether to send it. The functions only return results; ClipboardSetting is the one shared
 * variable, and Osc52Wanted gets the setting as an argument. ClipboardUtf8 comes before
 * Osc52Sequence, which expects UTF-8 and applies its size limit to those bytes.
 */
#include "tui/driver/osc52.h"

#include "base/text_encoding.h"

TClipboardMode ClipboardSetting = TClipboardMode::Auto;

bool ParseClipboardMode(std::string_view Text, TClipboardMode& Mode) {
  if (Text == "auto") Mode = TClipboardMode::Auto;
  else if (Text == "osc52") Mode = TClipboardMode::Osc52;
  else if (Text == "off") Mode = TClipboardMode::Off;
  else return false;
  return true;
}

bool Osc52Wanted(const char* EnvValue, TClipboardMode Setting, bool TermHasMs) {
  TClipboardMode mode = Setting;
  if (EnvValue && *EnvValue) {
    TClipboardMode fromEnv;
    // An unknown word leaves fromEnv unset, so the setting stands.
    if (ParseClipboardMode(EnvValue, fromEnv)) mode = fromEnv;
  }
  return mode == TClipboardMode::Osc52 || (mode == TClipboardMode::Auto && TermHasMs);
}

std::string Base64(std::string_view Bytes) {
  static constexpr char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((Bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= Bytes.size(); i += 3) {
    const unsigned v = static_cast<uint8_t>(Bytes[i]) << 16 | static_cast<uint8_t>(Bytes[i + 1]) << 8 |
                       static_cast<uint8_t>(Bytes[i + 2]);
    out += {Digits[v >> 18], Digits[(v >> 12) & 63], Digits[(v >> 6) & 63], Digits[v & 63]};
  }
  if (const size_t left = Bytes.size() - i; left > 0) {
    const unsigned v = static_cast<uint8_t>(Bytes[i]) << 16 | (left == 2 ? static_cast<uint8_t>(Bytes[i + 1]) << 8 : 0);
    // One byte left over, "A" (0x41), gives digits 16 and 16, so "QQ==".
    out += {Digits[v >> 18], Digits[(v >> 12) & 63], left == 2 ? Digits[(v >> 6) & 63] : '=', '='};
  }
  return out;
}

std::string Osc52Sequence(std::string_view Ms, std::string_view Utf8Text) {
  // Checked before encoding: 74994 bytes become 24998 groups of four, 99992 characters.
  if (Utf8Text.size() > MaxOsc52Bytes) return {};
  const std::string data = Base64(Utf8Text);
  std::string out;
  for (size_t i = 0; i < Ms.size(); ++i) {
    if (Ms[i] != '%') {
      out += Ms[i];
      continue;
    }
    const std::string_view code = Ms.substr(i, 5);
    if (code == "%p1%s") out += 'c';
    else if (code == "%p2%s") out += data;
    else return "\x1b]52;c;" + data + "\a";
    // With the loop's own step this skips the five-character code.
    i += 4;
  }
  // An Ms that never places the data would lose the text.
  if (out.empty() || out.find(data) == std::string::npos) return "\x1b]52;c;" + data + "\a";
  return out;
}

std::string ClipboardUtf8(std::string_view Cp437) {
  std::string lf;
  lf.reserve(Cp437.size());
  // Only a CR directly before LF is dropped; a lone CR stays.
  for (size_t i = 0; i < Cp437.size(); ++i)
    if (!(Cp437[i] == '\r' && i + 1 < Cp437.size() && Cp437[i + 1] == '\n')) lf += Cp437[i];
  return Cp437ToUtf8Text(lf);  // line ends and tabs stay themselves, as in a saved file
}
