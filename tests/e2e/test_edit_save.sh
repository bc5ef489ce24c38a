#!/usr/bin/env bash
# F3 opens a listing, F2 saves it with a .BAK backup; a hang-up saves unsaved text to
# <name>.save and gives the terminal back.
source "$(dirname "$0")/lib.sh"

printf 'old listing\r\n' > "$E2E_DIR/GARDEN.KOR"
chmod 640 "$E2E_DIR/GARDEN.KOR"
e2e_start 80 25
e2e_close_welcome
e2e_keys F3
e2e_wait "Open file"
e2e_wait "GARDEN.KOR"
# The name field starts with *.Kor; the list holds the file: Tab to the list, Enter opens.
e2e_keys Tab
e2e_keys Enter
e2e_wait "old listing"
e2e_wait "GARDEN.KOR"
e2e_type "new "
e2e_wait "new old listing"
e2e_keys F2
e2e_wait_file "$E2E_DIR/GARDEN.BAK"
deadline=$((SECONDS + E2E_TIMEOUT))
until [ "$(cat "$E2E_DIR/GARDEN.KOR")" = "$(printf 'new old listing\r\n')" ]; do
  [ $SECONDS -lt $deadline ] || fail "saved file: $(od -c "$E2E_DIR/GARDEN.KOR" | head -3)"
  sleep 0.05
done
[ "$(cat "$E2E_DIR/GARDEN.BAK")" = "$(printf 'old listing\r\n')" ] || fail "backup holds the old text"
[ "$(stat -c %a "$E2E_DIR/GARDEN.KOR")" = 640 ] || fail "permissions not kept"

# Edit again, then lose the terminal.
e2e_type "more "
e2e_wait "new more old listing"
kill -HUP "$(e2e_pid)"
e2e_wait_file "$E2E_DIR/GARDEN.KOR.save"
code=$(e2e_wait_exit)
[ "$code" != 0 ] || fail "a hang-up should not end with code 0"
grep -q "new more old listing" "$E2E_DIR/GARDEN.KOR.save" || fail "emergency save lacks the text"
# The terminal is back in its normal screen: the shell's line shows, not the program.
e2e_wait_gone "F10 Menu"
echo "PASS"
