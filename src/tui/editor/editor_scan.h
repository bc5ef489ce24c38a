// Byte scans for the editor, sixteen bytes at a time: the first place of either of two
// bytes (a tab or a line end; a letter in both cases), or of a pair of such bytes a fixed
// distance apart (the first and last letters of a search string).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace editor_scan {

using TLanes = unsigned char __attribute__((vector_size(16)));

inline TLanes Splat(char c) {
  TLanes v;
  for (int i = 0; i < 16; ++i) v[i] = static_cast<unsigned char>(c);
  return v;
}

inline TLanes Load(const char* p) {
  TLanes v;
  std::memcpy(&v, p, 16);
  return v;
}

inline bool Any(TLanes v) {
  uint64_t w[2];
  std::memcpy(w, &v, 16);
  return (w[0] | w[1]) != 0;
}

// Index of the first byte of p[0, n) that is a or b; n when there is none.
inline size_t FindEither(const char* p, size_t n, char a, char b) {
  size_t i = 0;
  if (n >= 16) {
    TLanes va = Splat(a), vb = Splat(b);
    for (; i + 16 <= n; i += 16) {
      TLanes v = Load(p + i);
      if (Any(reinterpret_cast<TLanes>((v == va) | (v == vb)))) break;
    }
  }
  for (; i < n; ++i)
    if (p[i] == a || p[i] == b) return i;
  return n;
}

// The first i in [0, n) where p[i] is a1 or b1, p[i + gap] is a2 or b2 and take(i) is
// true; n when there is none. p must hold n + gap bytes.
template <class TTake>
size_t FindPair(const char* p, size_t n, char a1, char b1, char a2, char b2, size_t gap, TTake&& take) {
  size_t i = 0;
  if (n >= 16) {
    TLanes va1 = Splat(a1), vb1 = Splat(b1), va2 = Splat(a2), vb2 = Splat(b2);
    for (; i + 16 <= n; i += 16) {
      TLanes f = Load(p + i), l = Load(p + i + gap);
      TLanes hit = reinterpret_cast<TLanes>(((f == va1) | (f == vb1)) & ((l == va2) | (l == vb2)));
      if (!Any(hit)) continue;
      for (size_t k = 0; k < 16; ++k)
        if (hit[k] && take(i + k)) return i + k;
    }
  }
  for (; i < n; ++i) {
    char f = p[i], l = p[i + gap];
    if ((f == a1 || f == b1) && (l == a2 || l == b2) && take(i)) return i;
  }
  return n;
}

}  // namespace editor_scan
