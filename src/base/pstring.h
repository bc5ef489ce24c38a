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
  PString(const char* S) { Assign(S ? std::string_view(S) : std::string_view()); }
  template <unsigned M>
  PString(const PString<M>& Other) { Assign(Other.View()); }

  void Assign(std::string_view S) {
    Len = static_cast<uint8_t>(std::min<size_t>(S.size(), N));
    if (Len) std::memcpy(Chars, S.data(), Len);
  }
  PString& operator=(std::string_view S) { Assign(S); return *this; }
  PString& operator=(const char* S) { Assign(S ? std::string_view(S) : std::string_view()); return *this; }
  template <unsigned M>
  PString& operator=(const PString<M>& Other) { Assign(Other.View()); return *this; }

  std::string_view View() const { return std::string_view(Chars, Len); }
  std::string Str() const { return std::string(Chars, Len); }
  unsigned Length() const { return Len; }
  bool Empty() const { return Len == 0; }
  char operator[](unsigned I) const { return Chars[I]; }

  friend bool operator==(const PString& A, std::string_view B) { return A.View() == B; }
};

// Trims of length-prefixed strings: only the space counts as blank here (a tab does not).
inline uint16_t RTrimLength(std::string_view S) {
  size_t n = S.size();
  while (n > 0 && S[n - 1] == ' ') --n;
  return static_cast<uint16_t>(n);
}
template <unsigned N>
inline uint16_t RTrimLength(const PString<N>& S) { return RTrimLength(S.View()); }

inline PString<255> RTrim(std::string_view S) { return PString<255>(S.substr(0, RTrimLength(S))); }
template <unsigned N>
inline PString<255> RTrim(const PString<N>& S) { return RTrim(S.View()); }
