#!/usr/bin/env bash
# self_test.sh CHECKER DIR [CXX]: builds the fixture in DIR (with the compiler CXX) and expects
# layers_check to fail on it, naming each breach, and to say nothing of the targets that keep
# to their rows.
set -euo pipefail
checker=$1 dir=$2 cxx=${3:-c++}
here=$(cd "$(dirname "$0")" && pwd)
cmake -S "$here/fixture" -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
cmake --build "$dir" >/dev/null
if "$checker" "$dir/layers.txt" 2> "$dir/breaches"; then
  echo "layers_check passed a tree that breaks its rows"; exit 1
fi
bad=0
for want in \
  "ARCHITECTURE.md:9: mid shown in src/mid using high; layers.table:4 says src/mid using low" \
  "target stray (built from extra/stray.cpp) has no row in layers.table" \
  "mid links high, which its row in layers.table does not let it use" \
  "low links curses (ncursesw); only seam may" \
  "top is built from src/mid/lent.cpp, outside its folder src/top" \
  "src/low/low.cpp (low) reads the curses header" \
  "src/low/low.cpp (low) reads src/lonely/lonely.h, which is in no target's folder" \
  "src/low/low.cpp (low) reads outside.h, which is outside every library" \
  "src/low/calls.cpp (low) uses High() of high, which low may not use" \
  "src/low/calls.cpp (low) uses Shared() of high, which low may not use" \
  "src/low/calls.cpp (low) calls dlsym; only src/seam/seam.cpp may open a library at run time" \
  "src/low/sneak.h (low, compiled alone) uses High() of high, which low may not use" \
  "src/top/top.cpp (top) reads src/high/high.h of high, which top may not use" \
  "src/top/top.cpp (top) uses High() of high, which top may not use" \
  "the build gives the linker --defsym (for prog)" \
  "src/lonely/unread.h: no object reads it" \
  "src/lonely/unbuilt.cpp: no target builds it"; do
  grep -qF -- "$want" "$dir/breaches" || { echo "not reported: $want"; bad=1; }
done
if grep -E '\((high|seam|prog)[,)]|^layers: (high|seam|prog) ' "$dir/breaches"; then
  echo "reported above: targets that keep to their rows"; bad=1
fi
[ "$bad" = 0 ] || { echo "--- layers_check said:"; cat "$dir/breaches"; }
exit "$bad"
