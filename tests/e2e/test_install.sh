#!/usr/bin/env bash
# An install under a prefix other than the configured one: the program, its manual and the
# manual page land under the prefix, and the installed program started from an unrelated
# directory shows its manual in Help / Browse docs.
source "$(dirname "$0")/lib.sh"

build=$(dirname "$E2E_BIN")
prefix="$E2E_DIR/prefix"
configured=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
[ "$configured" != "$prefix" ] || fail "the build is configured for the test prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
for f in bin/kormail share/kormail/KORMAIL.HLP share/man/man1/kormail.1.gz; do
  [ -s "$prefix/$f" ] || fail "not installed: $f"
done
cmp -s "$prefix/share/kormail/KORMAIL.HLP" "$E2E_SRC/KORMAIL.HLP" || fail "installed manual differs"
grep -qF "$prefix/share/kormail/KORMAIL.HLP" <<<"$("$prefix/bin/kormail" --help)" ||
  fail "--help of the installed program names another manual"

# The scratch directory holds no KORMAIL.HLP of its own.
E2E_BIN="$prefix/bin/kormail"
e2e_start 80 25
e2e_close_welcome
e2e_keys M-h
e2e_wait "Browse docs"
e2e_keys b
e2e_wait "KORLA MAIL 1.00"
e2e_shows "$prefix/share/kormail/KORMAIL.HLP" || fail "the window shows another file"
e2e_lacks "Error reading file" || fail "the manual was not found"
e2e_keys Escape
e2e_wait_gone "KORLA MAIL 1.00"
e2e_keys M-x
e2e_expect_exit_0
echo "PASS"
