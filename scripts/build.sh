#!/usr/bin/env bash
# build.sh DIR [cmake options...]: configures DIR (again, when options are given, so they
# always take effect) and builds it. Everything it prints goes to standard error, so the
# standard output of a program started after it (scripts/run) is the program's own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
elif [ $# -gt 0 ]; then
  cmake -S "$root" -B "$dir" "$@" >/dev/null
fi
cmake --build "$dir" -j "$(nproc)" >&2
