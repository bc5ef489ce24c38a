#!/usr/bin/env bash
# The same sends through F9 and through --send leave the same files, step by step: a fresh
# packet, an append, a Replace, an Add, a Replace whose zip fails once (and its retry), a
# refusal, a reply file left without its packet. Reply files are compared byte for byte with
# the date and time stamps masked; a Replace runs zip once and unzip at most once.
source "$(dirname "$0")/lib.sh"

# zip and unzip that log each call to $E2E_DIR/calls (they may run in a scratch folder) and,
# while $E2E_DIR/.zipfail exists, a zip that fails once.
mkdir -p "$E2E_DIR/bin" "$E2E_DIR/cli"
for tool in zip unzip; do
  real=$(command -v "$tool") || fail "$tool is not installed"
  printf '#!/bin/sh\necho %s >> "%s/calls"\nif [ %s = zip ] && [ -e "%s/.zipfail" ]; then rm "%s/.zipfail"; echo "zip: simulated failure" >&2; exit 15; fi\nexec "%s" "$@"\n' \
    "$tool" "$E2E_DIR" "$tool" "$E2E_DIR" "$E2E_DIR" "$real" > "$E2E_DIR/bin/$tool"
  chmod +x "$E2E_DIR/bin/$tool"
done
PATH="$E2E_DIR/bin:$PATH"

listing() {  # listing CONF NAME TEXT: the lines of a listing
  printf '%s\n' "----" "$1. $2 $2 Talk" "MODERATOR: Ann Example" "AT BBS: Example Board" "Entry Date: 03-15-95" "$3" "----"
}
# The reply file with every header's stamps masked; "none" when there is none.
masked() {
  [ -e "$1" ] || { echo none; return; }
  python3 - "$1" <<'PY'
import sys
d = bytearray(open(sys.argv[1], "rb").read())
pos = 128
while pos + 128 <= len(d):
    d[pos + 8:pos + 21] = b"D" * 13
    pos += int(d[pos + 116:pos + 122].decode("latin-1")) * 128
sys.stdout.buffer.write(d)
PY
}
packed() { if [ -e "$1/ZRK.REP" ]; then unzip -p "$1/ZRK.REP" ZRK.MSG > "$1.packed"; masked "$1.packed"; else echo none; fi; }
files() { (cd "$1" && ls | grep -i '^zrk' | sort | tr '\n' ' '); }
same() {  # same STEP: both folders hold the same files
  cmp -s <(masked "$E2E_DIR/ZRK.MSG") <(masked "$E2E_DIR/cli/ZRK.MSG") || fail "$1: ZRK.MSG differs between F9 and --send"
  cmp -s <(packed "$E2E_DIR") <(packed "$E2E_DIR/cli") || fail "$1: the packets hold different reply files"
  [ "$(files "$E2E_DIR")" = "$(files "$E2E_DIR/cli")" ] ||
    fail "$1: F9 left $(files "$E2E_DIR"), --send left $(files "$E2E_DIR/cli")"
}
calls() { grep -c "^$1$" "$E2E_DIR/calls" 2>/dev/null || true; }

cli() {  # cli LISTING-TEXT-ARGS -- OPTIONS...: --send in cli/
  local conf=$1 name=$2 text=$3
  shift 3
  listing "$conf" "$name" "$text" > "$E2E_DIR/cli/l.kor"
  rm -f "$E2E_DIR/calls"
  e2e_cli_send cli l.kor "$@"
}
screen() {  # screen CONF NAME TEXT [--refused]: the program on the listing's file, all of it selected, F9
  listing "$1" "$2" "$3" > "$E2E_DIR/l.kor"
  e2e_end_run  # one program a step
  rm -f "$E2E_DIR/calls"
  e2e_start 80 25 l.kor
  e2e_close_welcome
  e2e_wait "$1. $2"
  e2e_keys C-PgUp
  for _ in 1 2 3 4 5 6 7; do e2e_keys S-Down; done
  if [ "${4:-}" = --refused ]; then e2e_keys F9; else e2e_f9_confirm; fi  # refused before the dialogs
}
done_screen() {  # the program ends
  e2e_keys M-x
  e2e_expect_exit_0
}

# Fresh, then an append.
screen 123 GARDEN "Tips on growing vegetables."
e2e_wait "Added to ZRK.REP: 1 message queued"
done_screen
cli 123 GARDEN "Tips on growing vegetables."
[ $status = 0 ] || fail "fresh: $(cat "$E2E_DIR/err")"
same "fresh"
screen 124 BIRDS "Owls and larks."
e2e_wait "Added to ZRK.REP: 2 messages queued"
done_screen
cli 124 BIRDS "Owls and larks."
same "append"

# Replace: one zip, at most one unzip, on both roads.
screen 123 GARDEN "Tips on growing vegetables. Corrected."
e2e_wait "is already queued as message 1"
e2e_keys Enter  # Replace it
e2e_wait "Replaced in ZRK.REP: 2 messages queued"
done_screen
[ "$(calls zip)" = 1 ] && [ "$(calls unzip)" -le 1 ] ||
  fail "F9's Replace ran zip $(calls zip) and unzip $(calls unzip) times"
cli 123 GARDEN "Tips on growing vegetables. Corrected." --replace
[ $status = 0 ] || fail "--replace: $(cat "$E2E_DIR/err")"
[ "$(calls zip)" = 1 ] && [ "$(calls unzip)" -le 1 ] ||
  fail "--replace ran zip $(calls zip) and unzip $(calls unzip) times"
same "Replace"

# Add another of the same text: the duplicate warning, then both queued.
screen 123 GARDEN "Tips on growing vegetables. Corrected."
e2e_add_another "Added to"
e2e_wait "Added to ZRK.REP: 3 messages queued"
done_screen
cli 123 GARDEN "Tips on growing vegetables. Corrected." --add
grep -qF "drops a repeat as a duplicate" "$E2E_DIR/err" || fail "--add gave no duplicate warning: $(cat "$E2E_DIR/err")"
same "Add"

# A Replace whose zip fails once: on both roads the new message is kept in ZRK.MSG and the
# old one stays queued; the retried Replace takes both out and leaves the new one.
touch "$E2E_DIR/.zipfail"
screen 124 BIRDS "Owls, larks and a wren."
e2e_wait "is already queued as message 1"
e2e_keys Enter
e2e_wait "Unable to write the packet"
e2e_keys Enter
e2e_wait_gone "Unable to write the packet"
done_screen
touch "$E2E_DIR/.zipfail"
cli 124 BIRDS "Owls, larks and a wren." --replace
[ $status = 1 ] && grep -qF "Unable to write the packet" "$E2E_DIR/err" || fail "--replace with zip failing: $status $(cat "$E2E_DIR/err")"
same "Replace with zip failing"
screen 124 BIRDS "Owls, larks and a wren."
e2e_wait "is already queued as message 4 of ZRK.MSG"
e2e_shows "(and 1 more before it)" || fail "the retried Replace does not name both"
e2e_keys Enter
e2e_wait "Replaced in ZRK.REP: 3 messages queued"
done_screen
cli 124 BIRDS "Owls, larks and a wren." --replace
[ $status = 0 ] || fail "the retried --replace: $(cat "$E2E_DIR/err")"
same "the retried Replace"

# A refusal: a tag in the text, named with its line; nothing changes.
screen 125 FORGED "#DBEND#" --refused
e2e_wait "holds #DBEND#"
e2e_shows "column 1" || fail "the refusal does not name the column"
e2e_keys Enter
e2e_wait_gone "holds #DBEND#"
done_screen
cli 125 FORGED "#DBEND#"
[ $status = 1 ] && grep -qF "Line 6, column 1 of the listing holds #DBEND#" "$E2E_DIR/err" ||
  fail "--send of a tag: $status $(cat "$E2E_DIR/err")"
same "refusal"

# The packet uploaded and removed: the left reply question, answered Start a new packet.
rm "$E2E_DIR/ZRK.REP" "$E2E_DIR/cli/ZRK.REP"
screen 126 NEWS "A new conference."
e2e_wait "but there is no packet ZRK.REP"
e2e_keys Enter  # Start a new packet
e2e_wait "Added to ZRK.REP: 1 message queued"
cli 126 NEWS "A new conference." --left-reply new
[ $status = 0 ] || fail "--left-reply new: $(cat "$E2E_DIR/err")"
same "left reply file"

done_screen
echo "PASS"
