// A small printf-like formatter for the stamps and the archiver command tails.
// Conversions: %s, %d, %c and %%, with an optional '-' (left-align) or '0' (zero-pad) flag
// and a width. A value longer than its width keeps its rightmost characters, so "%02d" of
// 124 gives "24". Missing arguments format as nothing.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

struct TFormatArg {
  enum class TKind { Number, Text } Kind;
  long long Number = 0;
  std::string_view Text;

  TFormatArg(long long n) : Kind(TKind::Number), Number(n) {}  // NOLINT: implicit by design
  TFormatArg(int n) : Kind(TKind::Number), Number(n) {}        // NOLINT
  TFormatArg(unsigned n) : Kind(TKind::Number), Number(n) {}   // NOLINT
  TFormatArg(std::string_view s) : Kind(TKind::Text), Text(s) {}  // NOLINT
  TFormatArg(const char* s) : Kind(TKind::Text), Text(s) {}       // NOLINT
  TFormatArg(const std::string& s) : Kind(TKind::Text), Text(s) {}  // NOLINT
};

std::string FormatStr(std::string_view Format, std::initializer_list<TFormatArg> Params);
