/*
 * Expands a printf-like format in one pass over its characters, taking arguments in order as
 * conversions ask for them. Each conversion is parsed as flags, width and letter, turned into
 * text, then cut or padded to its width. An argument of the wrong kind or a missing one never
 * reads out of bounds.
 */
#include "qwk/record/format_str.h"

#include <vector>

std::string FormatStr(std::string_view Format, std::initializer_list<TFormatArg> Params) {
  std::vector<TFormatArg> args(Params);
  size_t next = 0;
  std::string out;
  for (size_t i = 0; i < Format.size(); ++i) {
    char c = Format[i];
    // A lone '%' as the last character is copied as it stands.
    if (c != '%' || i + 1 >= Format.size()) {
      out += c;
      continue;
    }
    ++i;
    if (Format[i] == '%') {
      out += '%';
      continue;
    }
    bool left = false, zero = false;
    for (; i < Format.size() && (Format[i] == '-' || Format[i] == '0'); ++i)
      (Format[i] == '-' ? left : zero) = true;
    size_t width = 0;
    bool hasWidth = false;
    for (; i < Format.size() && Format[i] >= '0' && Format[i] <= '9'; ++i) {
      width = width * 10 + static_cast<size_t>(Format[i] - '0');
      hasWidth = true;
    }
    // A format that ends inside a conversion drops that conversion and consumes no argument.
    if (i >= Format.size()) break;
    char conv = Format[i];
    std::string value;
    bool negative = false;
    if (next < args.size()) {
      const TFormatArg& a = args[next++];
      switch (conv) {
        case 'd':
          if (a.Kind == TFormatArg::TKind::Number) {
            negative = a.Number < 0;
            // Negating as unsigned keeps the most negative value defined, where a signed negation
            // would overflow.
            unsigned long long mag = negative ? 0ULL - static_cast<unsigned long long>(a.Number)
                                              : static_cast<unsigned long long>(a.Number);
            value = std::to_string(mag);
          }
          break;
        case 'c':
          if (a.Kind == TFormatArg::TKind::Number) value = std::string(1, static_cast<char>(a.Number));
          else if (!a.Text.empty()) value = std::string(1, a.Text[0]);
          break;
        case 's':
          if (a.Kind == TFormatArg::TKind::Text) value = std::string(a.Text);
          else value = std::to_string(a.Number);
          break;
        default:
          value = std::string(1, conv);
          // An unknown letter stands for itself, so its argument is given back to the next
          // conversion.
          --next;
          break;
      }
    }
    if (negative) value.insert(value.begin(), '-');
    if (hasWidth && value.size() > width) value = value.substr(value.size() - width);
    if (hasWidth && value.size() < width) {
      size_t pad = width - value.size();
      // Zeros go behind the sign: "%05d" of -42 gives "-0042".
      if (left) value.append(pad, ' ');
      else if (zero && conv == 'd') value.insert(negative ? 1 : 0, pad, '0');
      else value.insert(0, pad, ' ');
    }
    out += value;
  }
  return out;
}
