#!/usr/bin/env bash
# Preview Qwk: the fields read from the selection and the body as F9 would write it, with a
# warning for a line over 79 columns and for the QWK line-end character; nothing is written
# and the selection stays as it was.
source "$(dirname "$0")/lib.sh"

long="Tips on growing vegetables, a line that is long enough to go past the eightieth column."
{ printf '%s\n' "----" "123. GARDEN Garden Talk" "MODERATOR: Ann Example" "AT BBS: Example Board" \
    "Entry Date: 03-15-95" "$long"; printf 'Pi \343 here\n----\n'; } > "$E2E_DIR/GARDEN.Kor"
e2e_start 100 60 GARDEN.Kor
e2e_close_welcome
e2e_wait "123. GARDEN Garden Talk"
e2e_keys C-PgUp
for _ in 1 2 3 4 5 6 7 8; do e2e_keys S-Down; done
e2e_keys M-l
e2e_wait "Preview Qwk"
e2e_keys v
e2e_wait "What F9 would send. Nothing is written"
for text in "  Conf. No:           123" "  Short Name:         GARDEN" "  Moderator:          Ann Example" \
  "  Home BBS:           ZRK" "  BBS Conference #:   90" "  Send where:         Directly to QUENDRAVIK BBS" \
  "  From:               Ann Example" \
  "Lines over 79 columns, which readers such as MultiMail wrap again at 80:" \
  "    line 11 of the message (line 6 of the window): 87 columns" \
  "F9 refuses this:" "#DBMAIL#KORMAIL# Upload to KORLA Conf List Database#DBC#1.0#APC#123" \
  "#TEXT#" "$long" "Posted ZRK@555 019-3377#DBPOST#"; do
  e2e_shows "$text" || fail "the preview lacks: $text"
done
grep -qE "Line 7, column 4 of the listing" <<< "$(e2e_screen)" || fail "the refusal does not say where the pi is"
e2e_keys Escape
e2e_wait_gone "What F9 would send"
ls "$E2E_DIR" | grep -qi '^zrk' && fail "the preview wrote: $(ls "$E2E_DIR")"
# The selection is as it was: F9 reads the same listing, and refuses the pi.
e2e_keys F9
e2e_wait "column 4"
e2e_keys Enter
e2e_keys M-x
e2e_expect_exit_0
echo "PASS"
