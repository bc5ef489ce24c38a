#!/usr/bin/env bash
# setup.sh [build|package|test]: makes sure what building and running (build), building the
# Debian package (package), or also testing (test) needs is there. Missing Debian packages
# are installed with apt-get, as root or through sudo; without apt-get the missing ones are
# named and the script fails. apt-get's output goes to a log file, shown on standard error
# when it fails; all the script prints goes to standard error.
set -euo pipefail
purpose=${1:-test}

# Debian packages, one plain list per purpose.
build_packages=(cmake ninja-build g++ pkg-config libncurses-dev libzip-dev zlib1g-dev libutf8proc-dev zip unzip)
# cpack -G DEB runs file and dpkg-shlibdeps (dpkg-dev).
package_packages=(file dpkg-dev)
test_packages=(libgtest-dev libvterm-dev tmux groff-base mandoc multimail lintian python3)

# How to tell, without dpkg, that a package's part we use is there: "cmd:NAME..." (one of
# the commands is on PATH) or "hdr:FILE" (the C++ compiler finds the header). A package
# with no entry is checked with dpkg only.
declare -A probe=(
  [cmake]="cmd:cmake" [ninja-build]="cmd:ninja" [g++]="cmd:g++ c++" [pkg-config]="cmd:pkg-config pkgconf"
  [libncurses-dev]="hdr:ncursesw/curses.h" [libzip-dev]="hdr:zip.h" [zlib1g-dev]="hdr:zlib.h" [libutf8proc-dev]="hdr:utf8proc.h"
  [zip]="cmd:zip" [unzip]="cmd:unzip"
  [libgtest-dev]="hdr:gtest/gtest.h" [libvterm-dev]="hdr:vterm.h" [tmux]="cmd:tmux" [groff-base]="cmd:groff" [mandoc]="cmd:mandoc"
  [dpkg-dev]="cmd:dpkg-shlibdeps" [lintian]="cmd:lintian" [file]="cmd:file" [python3]="cmd:python3"
)

case "$purpose" in
  build) packages=("${build_packages[@]}") ;;
  package) packages=("${build_packages[@]}" "${package_packages[@]}") ;;
  test) packages=("${build_packages[@]}" "${package_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: setup.sh [build|package|test]" >&2; exit 2 ;;
esac

have_dpkg() { command -v dpkg-query >/dev/null; }
installed() {
  local pkg=$1 how=${probe[$1]:-}
  if have_dpkg && dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    return 0
  fi
  case "$how" in
    cmd:*) local c; for c in ${how#cmd:}; do command -v "$c" >/dev/null && return 0; done ;;
    hdr:*) local cxx; cxx=$(command -v c++ || command -v g++ || true)
           [ -n "$cxx" ] && echo "#include <${how#hdr:}>" | "$cxx" -E -x c++ - >/dev/null 2>&1 && return 0 ;;
    "") have_dpkg || { echo "setup.sh: cannot check for $pkg here; taking it as installed" >&2; return 0; } ;;
  esac
  return 1
}

need=()
for pkg in "${packages[@]}"; do
  installed "$pkg" || need+=("$pkg")
done
[ ${#need[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null; then
  echo "setup.sh: missing, and no apt-get to install them: ${need[*]}" >&2
  exit 1
fi
if [ "$(id -u)" -eq 0 ]; then sudo=""; elif command -v sudo >/dev/null; then sudo="sudo"; else
  echo "setup.sh: missing packages and no root rights to install them; as root: apt-get install ${need[*]}" >&2
  exit 1
fi
log=$(mktemp "${TMPDIR:-/tmp}/kormail-setup.XXXXXX")
echo "Installing: ${need[*]} (apt-get's output: $log)" >&2
if ! { $sudo apt-get update && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${need[@]}"; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "setup.sh: installing ${need[*]} failed (the log above is in $log)" >&2
  exit 1
fi
echo "Installed: ${need[*]}" >&2
