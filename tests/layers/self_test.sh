#!/usr/bin/env bash
# self_test.sh CHECKER DIR [CXX]: builds the fixture in DIR (with the compiler CXX) and expects
# layers_check to fail on it, naming each breach, and to say nothing of the targets that keep
# to their links.
set -euo pipefail
checker=$1 dir=$2 cxx=${3:-c++}
here=$(cd "$(dirname "$0")" && pwd)
cmake -S "$here/fixture" -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
cmake --build "$dir" >/dev/null
if "$checker" "$dir/layers.txt" 2> "$dir/breaches"; then
  echo "layers_check passed a tree that breaks its links"; exit 1
fi
bad=0
for want in \
  "src/low/low.cpp (low) reads src/high/high.h of high, which low does not link" \
  "src/low/low.cpp (low) reads the curses header" \
  "src/low/low.cpp (low) reads src/lonely/lonely.h, which is in no target's folder" \
  "src/low/low.cpp (low) reads outside.h, which is outside every library" \
  "src/low/calls.cpp (low) uses High() of high, which low does not link" \
  "src/low/calls.cpp (low) uses Shared() of high, which low does not link" \
  "src/top/top.cpp (top) reads src/low/low.h of low, which top does not link" \
  "src/top/top.cpp (top) uses Low() of low, which top does not link" \
  "src/low/unread.h: no object reads it"; do
  grep -qF -- "$want" "$dir/breaches" || { echo "not reported: $want"; bad=1; }
done
if grep -E '\((high|mid|seam)\)' "$dir/breaches"; then
  echo "reported above: targets that keep to their links"; bad=1
fi
[ "$bad" = 0 ] || { echo "--- layers_check said:"; cat "$dir/breaches"; }
exit "$bad"
