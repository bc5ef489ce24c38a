#!/usr/bin/env bash
# A file of several megabytes opens from the command line, shows its last line and line
# number, finds a string near its end, and saves byte for byte with what was typed; the
# line typed into this LF file ends in LF alone.
source "$(dirname "$0")/lib.sh"

awk 'BEGIN { for (i = 1; i <= 60000; i++) printf "row %06d %s\n", i, (i == 59990 ? "FINDME" : "............................................................") }' \
  >"$E2E_DIR/MASTER.Kor"
cp "$E2E_DIR/MASTER.Kor" "$E2E_DIR/orig"
e2e_start 80 25 MASTER.Kor
e2e_wait "Welcome to Korla Mail"
e2e_keys Enter
e2e_wait "row 000001"
e2e_lacks "Not enough memory" || fail "the file was refused"

e2e_keys C-PageDown
e2e_wait "row 060000"
e2e_wait "60001:1"
# Ctrl+Q F finds the string near the end from the top.
e2e_keys C-Home
e2e_wait "1:1 "
e2e_keys C-q f
e2e_wait "Text to find"
e2e_type "findme"
e2e_keys Enter
e2e_wait "59990:"
e2e_shows "row 059990 FINDME" || fail "the match is not on screen"

e2e_keys C-Home
e2e_wait "1:1 "
e2e_type "top"
e2e_keys Enter
e2e_wait "2:1 "
e2e_keys F2
e2e_until "the file was not saved" test -e "$E2E_DIR/MASTER.BAK"
e2e_until "the saved file has the wrong size" \
  test "$(stat -c %s "$E2E_DIR/MASTER.Kor")" = "$(($(stat -c %s "$E2E_DIR/orig") + 4))"
{ printf 'top\n'; cat "$E2E_DIR/orig"; } | cmp -s - "$E2E_DIR/MASTER.Kor" || fail "saved text differs"
cmp -s "$E2E_DIR/orig" "$E2E_DIR/MASTER.BAK" || fail "the backup differs from the old file"
e2e_keys M-x
[ "$(e2e_wait_exit)" = 0 ] || fail "exit code"
