#!/usr/bin/env bash
# The whole F9 road in a real terminal: type the example listing, select it, press F9,
# confirm both dialogs, and check ZRK.REP byte by byte; then a second send on the
# narrowed selection, which follows at block 5 with logical number 2.
source "$(dirname "$0")/lib.sh"

settings="$E2E_SRC/src/core/settings.h"
keeper_phone=$(sed -n 's/.*ListKeeperPhone\[\] = "\(.*\)";.*/\1/p' "$settings")
home_phone=$(sed -n 's/.*HomeBoardPhone\[\] = "\(.*\)";.*/\1/p' "$settings")
[ ${#keeper_phone} = 12 ] && [ ${#home_phone} = 12 ] || fail "telephone numbers not found in $settings"

# Types text literally, also text that begins with "-".
type_text() { tmux -L "$E2E_SOCK" send-keys -t main -l -- "$1"; }
# field TEXT WIDTH: TEXT cut or padded with blanks to WIDTH bytes
field() { printf '%-*.*s' "$2" "$2" "$1"; }
# qwk_lines LINE...: each line followed by a blank and 0xE3 (the typed listing's LF too)
qwk_lines() { for l in "$@"; do printf '%s \343' "$l"; done; }
# header COUNT LOGICAL: a message header with "DD" for the 13 date and time bytes
header() {
  printf ' '; field 90 7; printf 'MM-DD-YYhh:mm'
  field "QUENDRAVIK @ $keeper_phone" 25; field "Ann Example" 25; field "##Korla Conf List Update" 25
  field "" 12; field 0 8; field "$1" 6; printf "\341Z\000\\$(printf '%03o' "$2")\000 "
}
packed() { unzip -p "$E2E_DIR/ZRK.REP" ZRK.MSG; }
# wait_packed SIZE: until the reply file in ZRK.REP has SIZE bytes
wait_packed() {
  local deadline=$((SECONDS + E2E_TIMEOUT)) size=0
  while [ $SECONDS -lt $deadline ]; do
    if [ -s "$E2E_DIR/ZRK.REP" ]; then
      size=$(packed 2>/dev/null | wc -c)
      [ "$size" = "$1" ] && return 0
    fi
    sleep 0.1
  done
  fail "ZRK.REP did not come to hold $1 bytes (has $size)"
}
# same_but_stamps EXPECTED ACTUAL HEADER_OFFSET: equal apart from the header's bytes 8-20,
# which must read MM-DD-YY and hh:mm
same_but_stamps() {
  local want=$1 got=$2 at=$3
  [ "$(wc -c < "$want")" = "$(wc -c < "$got")" ] || fail "size $(wc -c < "$got"), expected $(wc -c < "$want")"
  local first=$((at + 9)) last=$((at + 21))
  { cmp -l "$want" "$got" || true; } | while read -r offset _ _; do
    [ "$offset" -ge $first ] && [ "$offset" -le $last ] || { echo "byte $((offset - 1)) differs"; exit 1; }
  done || fail "reply file differs from the expected bytes"
  local stamps
  stamps=$(dd if="$got" bs=1 skip=$((at + 8)) count=13 2>/dev/null)
  [[ $stamps =~ ^[01][0-9]-[0-3][0-9]-[0-9][0-9][0-2][0-9]:[0-5][0-9]$ ]] || fail "date and time stamps: '$stamps'"
}

e2e_start 80 25
e2e_new_window

for line in "${E2E_LISTING[@]}"; do
  type_text "$line"
  e2e_keys Enter
done
e2e_wait "Tips on growing vegetables."
for _ in 1 2 3 4 5 6 7; do e2e_keys S-Up; done

# First send: both dialogs confirmed as they open.
e2e_f9_confirm
wait_packed $((128 * 5))
[ "$(unzip -Z1 "$E2E_DIR/ZRK.REP")" = "ZRK.MSG" ] || fail "ZRK.REP does not hold just ZRK.MSG"
grep -q "ZRK.MSG" <<< "$(unzip -l "$E2E_DIR/ZRK.REP")" || fail "unzip -l does not list ZRK.MSG"

qwk_lines "#DBMAIL#KORMAIL# Upload to KORLA Conf List Database#DBC#1.0#APC#123" \
  "GARDEN" "Garden Talk" "Ann Example" "Example Board" "03-15-95" "#TEXT#" \
  "MODERATOR: Ann Example" "AT BBS: Example Board" "Entry Date: 03-15-95" "Tips on growing vegetables." \
  "#DBEND#" "Posted ZRK@${home_phone}#DBPOST#" > "$E2E_DIR/body1"
[ "$(wc -c < "$E2E_DIR/body1")" = 276 ] || fail "the expected body is not 276 bytes"
{ field ZRK 128; header 4 1; cat "$E2E_DIR/body1"; field "" 108; } > "$E2E_DIR/want1"
packed > "$E2E_DIR/got1"
same_but_stamps "$E2E_DIR/want1" "$E2E_DIR/got1" 128

# Second send on the narrowed selection: its first line ("MODERATOR: ...") is read as the
# header line, so the conference number reads "MODE" and the moderator is blank. Both
# are corrected in the details dialog, as a user would.
e2e_keys F9
e2e_wait "Conference Details"
e2e_keys Enter
e2e_wait "Value not in the range 1 to 9000"
e2e_keys Enter
e2e_wait_gone "Value not in the range"
# The range validator refuses every edit that leaves "MODE" partly in place: leaving the
# field and coming back selects the whole text, which typing then replaces.
e2e_keys Tab BTab
type_text "123"
e2e_wait "Conf. No on ZRK:    123 "
e2e_keys Tab Tab Tab
type_text "Ann Example"
e2e_keys Enter
e2e_wait "Where to send Message"
e2e_keys Enter
e2e_add_another "Added to"
e2e_wait_gone "Where to send Message"
wait_packed $((128 * 8))

qwk_lines "#DBMAIL#KORMAIL# Upload to KORLA Conf List Database#DBC#1.0#APC#123" \
  "Ann" "Example" "Ann Example" "Example Board" "03-15-95" "#TEXT#" \
  "AT BBS: Example Board" "Entry Date: 03-15-95" "Tips on growing vegetables." \
  "#DBEND#" "Posted ZRK@${home_phone}#DBPOST#" > "$E2E_DIR/body2"
[ "$(wc -c < "$E2E_DIR/body2")" = 245 ] || fail "the expected second body is not 245 bytes"
{ cat "$E2E_DIR/got1"; header 3 2; cat "$E2E_DIR/body2"; field "" 11; } > "$E2E_DIR/want2"
packed > "$E2E_DIR/got2"
same_but_stamps "$E2E_DIR/want2" "$E2E_DIR/got2" $((128 * 5))

# A clean end, without saving the listing.
e2e_quit_untitled
echo "PASS"
