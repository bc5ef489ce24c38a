// Length-prefixed strings of fixed capacity: one length byte, then at most N characters.
// Assigning a longer value keeps the first N characters without a word. The layout is
// exactly N + 1 bytes so records of them mirror dialog data byte for byte.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

template <unsigned N>
struct PString {
  static_assert(N >= 1 && N <= 255, "capacity must be 1..255");
  static constexpr unsigned Capacity = N;

  uint8_t Len = 0;
  char Chars[N] = {};

  PString() = default;
  PString(std::string_view s) { Assign(s); }  // NOLINT: implicit by design
  PString(const char* s) { Assign(s ? std::string_view(s) : std::string_view()); }
  template <unsigned M>
  PString(const PString<M>& other) { Assign(other.View()); }

  void Assign(std::string_view s) {
    Len = static_cast<uint8_t>(std::min<size_t>(s.size(), N));
    if (Len) std::memcpy(Chars, s.data(), Len);
  }
  PString& operator=(std::string_view s) { Assign(s); return *this; }
  PString& operator=(const char* s) { Assign(s ? std::string_view(s) : std::string_view()); return *this; }
  template <unsigned M>
  PString& operator=(const PString<M>& other) { Assign(other.View()); return *this; }

  std::string_view View() const { return std::string_view(Chars, Len); }
  std::string Str() const { return std::string(Chars, Len); }
  unsigned Length() const { return Len; }
  bool Empty() const { return Len == 0; }
  char operator[](unsigned i) const { return Chars[i]; }

  friend bool operator==(const PString& a, std::string_view b) { return a.View() == b; }
};

// Trims of length-prefixed strings: only the space counts as blank here (a tab does not).
inline uint16_t RTrimLength(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return static_cast<uint16_t>(n);
}
template <unsigned N>
inline uint16_t RTrimLength(const PString<N>& s) { return RTrimLength(s.View()); }

inline PString<255> RTrim(std::string_view s) { return PString<255>(s.substr(0, RTrimLength(s))); }
template <unsigned N>
inline PString<255> RTrim(const PString<N>& s) { return RTrim(s.View()); }
