#!/usr/bin/env bash
# The command line as a user types it: +LINE,COLUMN before a file starts its window there,
# a file in a missing directory opens with a notice on the bottom line, and a shortened
# option works. The indicator shows the place at once, also where the view need not scroll.
source "$(dirname "$0")/lib.sh"

[ "$("$E2E_BIN" --vers)" = "$("$E2E_BIN" --version)" ] || fail "--vers is not --version"
for i in $(seq 1 40); do printf 'row %02d of the listing\r\n' "$i"; done > "$E2E_DIR/a.Kor"
e2e_start 80 25 nodir/new.Kor +30,5 a.Kor
e2e_close_welcome
e2e_wait "Directory does not exist: $E2E_DIR/nodir"
e2e_wait " 30:5 "          # the front window's indicator: line 30, column 5
e2e_wait "row 30 of the listing"
e2e_type "X"
e2e_wait "row X30 of the listing"
e2e_keys F6                 # the window of the missing directory's file, still open
e2e_wait "$E2E_DIR/nodir/new.Kor"
e2e_keys M-x
e2e_wait "been modified. Save?"
e2e_keys n
e2e_expect_exit_0

# A file shorter than the window: the view does not scroll, and the indicator still shows
# the place before any key.
printf 'one\r\ntwo\r\nthree\r\nfour\r\nfive and more\r\n' > "$E2E_DIR/L.Kor"
e2e_end_run
e2e_start 80 25 +5 L.Kor
e2e_close_welcome
e2e_wait " 5:1 "
e2e_keys M-x
e2e_expect_exit_0
echo "PASS"
