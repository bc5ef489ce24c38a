// Points and rectangles. A rectangle runs from A (top-left) up to, not including, B.
#pragma once

#include <algorithm>

struct TPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
  TPoint operator+(const TPoint& O) const { return {X + O.X, Y + O.Y}; }
  TPoint operator-(const TPoint& O) const { return {X - O.X, Y - O.Y}; }
  TPoint& operator+=(const TPoint& O) { X += O.X; Y += O.Y; return *this; }
  TPoint& operator-=(const TPoint& O) { X -= O.X; Y -= O.Y; return *this; }
};

struct TRect {
  TPoint A;
  TPoint B;

  TRect() = default;
  TRect(int Ax, int Ay, int Bx, int By) : A{Ax, Ay}, B{Bx, By} {}
  // The parameters hide the members: in A(A) the outer name is the member, the inner one the
  // parameter. The corners are taken as given, not sorted.
  TRect(TPoint A, TPoint B) : A(A), B(B) {}

  friend bool operator==(const TRect&, const TRect&) = default;

  TRect& Move(int Dx, int Dy) { A.X += Dx; A.Y += Dy; B.X += Dx; B.Y += Dy; return *this; }
  // Both edges move, so the width changes by twice Dx: 0..10 grown by 1 becomes -1..11. Negative
  // values shrink.
  TRect& Grow(int Dx, int Dy) { A.X -= Dx; A.Y -= Dy; B.X += Dx; B.Y += Dy; return *this; }
  // Rectangles that do not meet leave the corners crossed: 0..5 with 8..10 gives A.X = 8, B.X = 5,
  // which Empty() reports while Width() is -3.
  TRect& Intersect(const TRect& R) {
    A.X = std::max(A.X, R.A.X); A.Y = std::max(A.Y, R.A.Y);
    B.X = std::min(B.X, R.B.X); B.Y = std::min(B.Y, R.B.Y);
    return *this;
  }
  // An empty rectangle still counts with its corners.
  TRect& Union(const TRect& R) {
    A.X = std::min(A.X, R.A.X); A.Y = std::min(A.Y, R.A.Y);
    B.X = std::max(B.X, R.B.X); B.Y = std::max(B.Y, R.B.Y);
    return *this;
  }
  bool Contains(TPoint P) const { return P.X >= A.X && P.X < B.X && P.Y >= A.Y && P.Y < B.Y; }
  bool Empty() const { return A.X >= B.X || A.Y >= B.Y; }
  int Width() const { return B.X - A.X; }
  int Height() const { return B.Y - A.Y; }
  TPoint Size() const { return {B.X - A.X, B.Y - A.Y}; }
};
