#!/usr/bin/env bash
# kormail --send: the F9 road from a file without a terminal. Each exit status (0 queued,
# 1 refused or failed with the reason on standard error, 2 a bad option), the options, the
# questions that become refusals unless an option answers them, and a reply file identical
# to the one F9 writes for the same listing and values (the date and time stamps masked).
source "$(dirname "$0")/lib.sh"

walk() { python3 "$E2E_SRC/tests/e2e/qwk_walk.py" walk "$1"; }
printf '%s\n' "${E2E_LISTING[@]}" > "$E2E_DIR/GARDEN.Kor"
mkdir "$E2E_DIR/cli" "$E2E_DIR/screen"
expect() {  # expect STATUS WHAT
  [ "$status" = "$1" ] || fail "$2: exit status $status, expected $1 (stdout: $out; stderr: $err)"
}
count() { (cd "$E2E_DIR/$1" && "$E2E_BIN" --list ${2:+"$2"}) | tail -n 1; }

# Bad options: 2, with the reason and the hint.
for args in "" "../GARDEN.Kor --bogus" "../GARDEN.Kor --lines 5-2" "../GARDEN.Kor --qwk ../x" "../GARDEN.Kor --replace --add"; do
  # shellcheck disable=SC2086
  e2e_cli_send cli $args
  expect 2 "--send $args"
  grep -q "Try 'kormail --help'" <<< "$err" || fail "no hint for --send $args: $err"
  [ -z "$out" ] || fail "--send $args printed: $out"
done
[ -z "$(ls "$E2E_DIR/cli")" ] || fail "a bad option left files: $(ls "$E2E_DIR/cli")"

# Refusals: 1, in the words of the message boxes, nothing written.
e2e_cli_send cli ../missing.Kor
expect 1 "a missing file"
grep -q "cannot read ../missing.Kor" <<< "$err" || fail "missing file: $err"
printf 'just a line\n' > "$E2E_DIR/short.Kor"
e2e_cli_send cli ../short.Kor
expect 1 "a file without a listing"
[ "$err" = "kormail: Not enough data in buffer/ marked." ] || fail "short listing: $err"
e2e_cli_send cli ../GARDEN.Kor --lines 40-50
expect 1 "lines beyond the file"
grep -q "has 7 lines" <<< "$err" || fail "lines beyond the end: $err"
[ -z "$(ls "$E2E_DIR/cli")" ] || fail "a refusal left files: $(ls "$E2E_DIR/cli")"

# Queued: 0, one line on standard output.
e2e_cli_send cli ../GARDEN.Kor
expect 0 "the first send"
[ "$out" = "Queued in ZRK.REP: conference 123 as message 1 of 1" ] || fail "first send printed: $out"
[ "$(count cli)" = "1 message in ZRK.REP" ] || fail "after the first send: $(count cli)"

# The same conference again: refused unless --replace or --add answers.
before=$(md5sum < "$E2E_DIR/cli/ZRK.REP")
e2e_cli_send cli ../GARDEN.Kor
expect 1 "the same conference again"
grep -q "Conference 123 is already queued as message 1 of ZRK.REP" <<< "$err" || fail "no question text: $err"
grep -q -- "--replace or --add" <<< "$err" || fail "the refusal names no option: $err"
[ "$(md5sum < "$E2E_DIR/cli/ZRK.REP")" = "$before" ] || fail "the refused send changed the packet"
e2e_cli_send cli ../GARDEN.Kor --replace
expect 0 "--replace"
[ "$out" = "Queued in ZRK.REP: conference 123 as message 1 of 1, replacing the queued one" ] || fail "--replace printed: $out"
e2e_cli_send cli ../GARDEN.Kor --add
expect 0 "--add"
[ "$(count cli)" = "2 messages in ZRK.REP" ] || fail "after --add: $(count cli)"

# A reply file left without its packet: refused unless --left-reply answers.
rm "$E2E_DIR/cli/ZRK.REP"
e2e_cli_send cli ../GARDEN.Kor --add
expect 1 "a left reply file"
grep -q "ZRK.MSG holds 2 messages, but there is no packet ZRK.REP" <<< "$err" || fail "left reply: $err"
grep -q -- "--left-reply" <<< "$err" || fail "the refusal names no option: $err"
[ ! -e "$E2E_DIR/cli/ZRK.REP" ] || fail "the refused send made a packet"
e2e_cli_send cli ../GARDEN.Kor --add --left-reply new
expect 0 "--left-reply new"
[ -e "$E2E_DIR/cli/ZRK.MSG.1" ] || fail "--left-reply new did not keep the old file"
[ "$(count cli)" = "1 message in ZRK.REP" ] || fail "after --left-reply new: $(count cli)"

# The options fill the dialogs' fields.
e2e_cli_send cli ../GARDEN.Kor --qwk OWL --conference 42 --phone "555 123-4567" --private --user "Bob Sysop"
expect 0 "the addressing options"
[ "$out" = "Queued in OWL.REP: conference 123 as message 1 of 1" ] || fail "options printed: $out"
unzip -p "$E2E_DIR/cli/OWL.REP" OWL.MSG > "$E2E_DIR/owl.msg"
[ "$(walk "$E2E_DIR/owl.msg")" = "1 4 42 ##Korla Conf List Update 123" ] || fail "OWL: $(walk "$E2E_DIR/owl.msg")"
header=$(dd if="$E2E_DIR/owl.msg" bs=1 skip=128 count=128 2>/dev/null | tr -d '\000')
[ "${header:0:1}" = "*" ] || fail "--private: status '${header:0:1}'"
[[ $header == *"Bob Sysop"* ]] || fail "--user is not the From: $header"
grep -qF "Posted ZRK@555 123-4567#DBPOST#" "$E2E_DIR/owl.msg" || fail "--phone is not on the Posted line"

# --lines: the second of two listings in one file.
{ printf '%s\n' "${E2E_LISTING[@]}"; printf '%s\n' "----" "456. BIRDS Bird Watch" "MODERATOR: Bo Bird" "Owls and larks, seen weekly." "----"; } > "$E2E_DIR/two.Kor"
e2e_cli_send cli ../two.Kor --lines 8-12 --qwk TWO
expect 0 "--lines"
[ "$out" = "Queued in TWO.REP: conference 456 as message 1 of 1" ] || fail "--lines printed: $out"

# The same listing and values through F9: the same reply file but for the stamps.
e2e_start 80 25 GARDEN.Kor
e2e_close_welcome
e2e_wait "123. GARDEN Garden Talk"
e2e_keys C-PgUp
for _ in 1 2 3 4 5 6 7; do e2e_keys S-Down; done
e2e_f9_confirm
e2e_wait "Added to ZRK.REP: 1 message queued"
e2e_keys M-x
e2e_expect_exit_0
mv "$E2E_DIR/ZRK.MSG" "$E2E_DIR/screen/ZRK.MSG"
mkdir "$E2E_DIR/cli2"
e2e_cli_send cli2 ../GARDEN.Kor
expect 0 "--send beside F9"
masked() { python3 -c 'import sys; d=bytearray(open(sys.argv[1],"rb").read()); d[128+8:128+21]=b"D"*13; sys.stdout.buffer.write(d)' "$1"; }
cmp <(masked "$E2E_DIR/screen/ZRK.MSG") <(masked "$E2E_DIR/cli2/ZRK.MSG") || fail "--send and F9 wrote different reply files"
echo "PASS"
