// Byte scans for the editor, sixteen bytes at a time: the first place of either of two
// bytes (a tab or a line end; a letter in both cases), or of a pair of such bytes a fixed
// distance apart (the first and last letters of a search string).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace editor_scan {

using TLanes = unsigned char __attribute__((vector_size(16)));

inline TLanes Splat(char C) {
  TLanes v;
  for (int i = 0; i < 16; ++i) v[i] = static_cast<unsigned char>(C);
  return v;
}

inline TLanes Load(const char* P) {
  TLanes v;
  std::memcpy(&v, P, 16);
  return v;
}

inline bool Any(TLanes V) {
  uint64_t w[2];
  std::memcpy(w, &V, 16);
  return (w[0] | w[1]) != 0;
}

// Index of the first byte of p[0, n) that is a or b; n when there is none.
inline size_t FindEither(const char* P, size_t N, char A, char B) {
  size_t i = 0;
  if (N >= 16) {
    TLanes va = Splat(A), vb = Splat(B);
    for (; i + 16 <= N; i += 16) {
      TLanes v = Load(P + i);
      if (Any(reinterpret_cast<TLanes>((v == va) | (v == vb)))) break;
    }
  }
  for (; i < N; ++i)
    if (P[i] == A || P[i] == B) return i;
  return N;
}

// The first i in [0, n) where p[i] is a1 or b1, p[i + gap] is a2 or b2 and take(i) is
// true; n when there is none. p must hold n + gap bytes.
template <class TTake>
size_t FindPair(const char* P, size_t N, char A1, char B1, char A2, char B2, size_t Gap, TTake&& Take) {
  size_t i = 0;
  if (N >= 16) {
    TLanes va1 = Splat(A1), vb1 = Splat(B1), va2 = Splat(A2), vb2 = Splat(B2);
    for (; i + 16 <= N; i += 16) {
      TLanes f = Load(P + i), l = Load(P + i + Gap);
      TLanes hit = reinterpret_cast<TLanes>(((f == va1) | (f == vb1)) & ((l == va2) | (l == vb2)));
      if (!Any(hit)) continue;
      for (size_t k = 0; k < 16; ++k)
        if (hit[k] && Take(i + k)) return i + k;
    }
  }
  for (; i < N; ++i) {
    char f = P[i], l = P[i + Gap];
    if ((f == A1 || f == B1) && (l == A2 || l == B2) && Take(i)) return i;
  }
  return N;
}

}  // namespace editor_scan
