#!/usr/bin/env bash
# The board's rules on kormail --send, case by case: each listing is refused (exit 1) with a
# reason that names the line or the field and leaves no file, or queued with the bytes the
# board must get; warnings go to standard error and the message is queued.
source "$(dirname "$0")/lib.sh"

# send ARG...: e2e_cli_send in a fresh directory each time
send() {
  rm -rf "$E2E_DIR/run" && mkdir "$E2E_DIR/run"
  e2e_cli_send run "$@"
}
refused() {  # refused WHAT TEXT...: exit 1, every TEXT in the reason, no file left
  local what=$1 t
  shift
  [ "$status" = 1 ] || fail "$what: exit status $status (stdout: $out; stderr: $err)"
  for t in "$@"; do grep -qF -- "$t" <<< "$err" || fail "$what: the reason lacks '$t': $err"; done
  [ -z "$(ls "$E2E_DIR/run")" ] || fail "$what: a refusal left $(ls "$E2E_DIR/run")"
}
queued() {  # queued WHAT
  [ "$status" = 0 ] || fail "$1: exit status $status (stderr: $err)"
}
msg() { unzip -p "$E2E_DIR/run/ZRK.REP" ZRK.MSG; }
listing() {  # listing FILE BODY-LINE...: the example's header and moderator, the lines, the closing line
  local file=$1
  shift
  { printf '%s\n' "----" "123. GARDEN Garden Talk" "MODERATOR: Ann Example"; printf '%b\n' "$@"; printf -- '----\n'; } > "$E2E_DIR/$file"
}

# 1. A NUL and other control bytes: named by line and column.
printf -- '----\n123. GARDEN Garden Talk\nMODERATOR: Ann\nFirst line with a NUL \0 in it.\nSecond line.\n----\n' > "$E2E_DIR/nul.kor"
send ../nul.kor
refused "a NUL" "Line 4, column 23" "NUL (byte 0x00)"
listing bell.kor 'A bell \a rings.'
send ../bell.kor
refused "a bell" "Line 4, column 8" "Ctrl+G (byte 0x07)"

# 2. Tag markers from the text: named with the line.
listing forged.kor 'Tips.' '#DBEND#' 'Posted EVIL@555 666-6666#DBPOST#'
send ../forged.kor
refused "a forged end tag" "Line 5, column 1" "#DBEND#"

# 3. --user through the one conversion: code page 437 in the header, a warning for what it lacks.
listing plain.kor 'Tips on growing vegetables.'
send ../plain.kor --user 'Zoë Brontë'
queued "--user with accents"
from=$(msg | dd bs=1 skip=$((128 + 46)) count=10 2>/dev/null | od -An -tx1 | tr -d ' \n')
[ "$from" = "5a6f892042726f6e7489" ] || fail "--user 'Zoë Brontë' is not Zo\x89 Bront\x89 in the header: $from"
send ../plain.kor --user 'Zo€'
queued "--user with a euro sign"
grep -qF "not in code page 437" <<< "$err" || fail "no warning for --user 'Zo€': $err"
[ "$(msg | dd bs=1 skip=$((128 + 46)) count=3 2>/dev/null)" = "Zo?" ] || fail "--user 'Zo€' is not Zo? in the header"

# 4. The board id: upper case in block 0; what no board is called is refused.
send ../plain.kor --qwk=zrk
queued "--qwk=zrk"
[ "$(msg | head -c 8)" = "ZRK     " ] || fail "block 0 is '$(msg | head -c 8)'"
for id in 1ZRK _ZRK SYSOP netmail; do
  send ../plain.kor --qwk="$id"
  refused "--qwk=$id" "is no board's"
done

# 5. A line over 79 columns: a warning naming it, and the message queued as it is.
listing wide.kor 'Tips.' "$(printf 'x%.0s' {1..100})"
send ../wide.kor
queued "a wide line"
grep -qF "warning: Line 5 of the listing is 100 columns wide" <<< "$err" || fail "no warning for the wide line: $err"

# 6. --add of the same text: warned as a duplicate the board drops.
send ../plain.kor
e2e_cli_send run ../plain.kor --add
queued "--add"
grep -qF "the same as message 1 queued in ZRK.REP" <<< "$err" || fail "no duplicate warning: $err"

# 8. Decomposed accents compose: e + U+0301 is code page 437's 0x82.
listing nfd.kor 'Cafe\xcc\x81 tips.'
send ../nfd.kor
queued "NFD"
msg | grep -qaF "$(printf 'Caf\x82 tips.')" || fail "e + U+0301 did not become 0x82"

# 9a. An empty narrowed selection: refused as F9 refuses it.
printf '%s\n' "14 AB Conf" "----" "MODERATOR: Ann" "trailing text after" > "$E2E_DIR/narrow.kor"
send ../narrow.kor --lines 1-2
refused "an empty narrowed selection" "Not enough data"
# 9b. A left reply file nothing is known of: no claim that it went into a packet.
send ../plain.kor
rm "$E2E_DIR/run/ZRK.REP" "$E2E_DIR/run/ZRK.PKD"
e2e_cli_send run ../plain.kor
[ "$status" != 0 ] || fail "a left reply file was not asked about"
grep -qF "Nothing shows that they ever went into a packet" <<< "$err" || fail "left reply refusal: $err"
! grep -qF "all of them went into a packet" <<< "$err" || fail "the refusal claims they were packed"
# 9c. --encoding cp437 for bytes that happen to be valid UTF-8 (0xC3 0xA9 are two box
# characters in code page 437, "é" in UTF-8).
listing cp.kor '\xc3\xa9 in code page 437 is two box characters.'
send ../cp.kor --encoding cp437
queued "--encoding cp437"
msg | grep -qaF "$(printf '\xc3\xa9 in code page 437')" || fail "--encoding cp437 did not keep the bytes"
send ../cp.kor
queued "the same file as UTF-8"
msg | grep -qaF "$(printf '\x82 in code page 437')" || fail "read as UTF-8, the é is not 0x82"

# 32.1. Two listings in one file: refused, naming where the second begins.
{ printf '%s\n' "----" "123. GARDEN Garden Talk" "MODERATOR: Ann" "Tips on growing vegetables." "----" \
    "124. FLOWERS Flower Talk" "MODERATOR: Bea" "Roses and more roses." "----"; } > "$E2E_DIR/two.kor"
send ../two.kor
refused "two listings" "more than one listing" "line 6" "--lines"
send ../two.kor --lines 5-9
queued "the second listing alone"

# The same rules at F9: the refusal names the line before any dialog; the wide line is a
# question whose default sends.
mkdir -p "$E2E_DIR/screen"
f9_on() {  # f9_on FILE LINES: the program on FILE in screen/, its LINES lines selected, F9
  e2e_end_run
  cp "$E2E_DIR/$1" "$E2E_DIR/screen/$1"
  e2e_start 80 25 "screen/$1"
  e2e_close_welcome
  e2e_wait "123. GARDEN"
  e2e_keys C-PgUp
  for _ in $(seq "$2"); do e2e_keys S-Down; done
  e2e_keys F9
}
f9_on bell.kor 6
e2e_wait "Line 4, column 8 of the listing holds the control"
e2e_keys Enter
e2e_wait_gone "holds the control"
e2e_lacks "Conference Details" || fail "a dialog opened after the refusal"
e2e_keys M-x
e2e_expect_exit_0
[ ! -e "$E2E_DIR/ZRK.MSG" ] && [ ! -e "$E2E_DIR/screen/ZRK.MSG" ] || fail "the refused F9 wrote"
f9_on wide.kor 7
e2e_wait "Conference Details"
e2e_keys Enter
e2e_wait "Where to send Message"
e2e_keys Enter
e2e_wait "Line 5 of the listing is 100 columns wide"
e2e_shows "Send it all the same?" || fail "the wide line is no question"
e2e_keys Enter  # OK, the default
e2e_wait "Added to ZRK.REP: 1 message queued"
e2e_keys M-x
e2e_expect_exit_0
echo "PASS"
