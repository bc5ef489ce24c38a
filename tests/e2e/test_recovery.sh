#!/usr/bin/env bash
# Recovery copies: after a SIGKILL, starting again offers the text typed into a named and
# an untitled window, byte for byte; kills at random moments while typing never leave a
# damaged copy or file, and never lose what a pause had put into the copy.
source "$(dirname "$0")/lib.sh"

copies="$XDG_STATE_HOME/kormail/recovery"
# check_copies: every copy is whole; prints the text of the newest
check_copies() {
  python3 - "$copies" <<'PY'
import os, sys, re
d = sys.argv[1]
names = [n for n in os.listdir(d) if n.endswith(".copy")] if os.path.isdir(d) else []
best = None
for n in names:
    b = open(os.path.join(d, n), "rb").read()
    m = re.match(rb"RECOVERY-COPY 1\nowner [0-9]+ [0-9]+ [^\n]+\nencoding [A-Z0-9-]+ [01] [0-9]+\nfile ([0-9]+)\n", b)
    if not m: sys.exit("not a copy: " + n)
    at = m.end() + int(m.group(1))
    m2 = re.match(rb"\ntext ([0-9]+)\n", b[at:])
    if not m2: sys.exit("no text length: " + n)
    text = b[at + m2.end():]
    if len(text) != int(m2.group(1)): sys.exit("damaged copy: " + n)
    t = os.stat(os.path.join(d, n)).st_mtime_ns
    if best is None or t > best[0]: best = (t, text)
sys.stdout.buffer.write(best[1] if best else b"")
PY
}
kill_program() {
  kill -9 "$(e2e_pid)"
  e2e_end_run
}

# --- a named and an untitled window, killed after the pause
printf 'original\r\n' > "$E2E_DIR/LIST.KOR"
e2e_start 80 25 LIST.KOR
e2e_close_welcome
e2e_wait "original"
e2e_type "named text "
e2e_wait "named text original"
e2e_file_new
e2e_type "untitled text"
e2e_wait "untitled text"
has_both() { [ "$(grep -l 'named text original' "$copies"/*.copy 2>/dev/null | wc -l)" = 1 ] &&
             [ "$(grep -l 'untitled text' "$copies"/*.copy 2>/dev/null | wc -l)" = 1 ]; }
e2e_until "no recovery copies after the pause" has_both
kill_program
[ "$(cat "$E2E_DIR/LIST.KOR")" = "$(printf 'original\r\n')" ] || fail "the file changed"

e2e_start 80 25 LIST.KOR
e2e_close_welcome
e2e_wait "newer than the file"
e2e_keys Enter
e2e_wait "named text original"
e2e_wait "an untitled window"
e2e_keys Enter
e2e_wait "untitled text"
e2e_keys F2
e2e_wait "Save file as"
e2e_type "U.TXT"
e2e_keys Enter
e2e_wait_file "$E2E_DIR/U.TXT"
[ "$(od -An -c "$E2E_DIR/U.TXT")" = "$(printf 'untitled text' | od -An -c)" ] || fail "untitled: $(od -c "$E2E_DIR/U.TXT")"
e2e_keys F6
e2e_wait "LIST.KOR"
e2e_keys F2
saved() { [ "$(cat "$E2E_DIR/LIST.KOR")" = "$(printf 'named text original\r\n')" ]; }
e2e_until "named: $(od -c "$E2E_DIR/LIST.KOR" | head -2)" saved
# Saved: both copies are gone.
gone() { [ -z "$(ls "$copies")" ]; }
e2e_until "copies left after saving: $(ls "$copies")" gone
kill_program

# --- kills at random moments while typing. Each round recovers the copy (the cursor at the
# text's start) and types a burst in front of it.
printf 'start\n' > "$E2E_DIR/K.TXT"
before=""  # the typed text the round starts from (recovered)
for round in $(seq 1 50); do
  e2e_start 80 25 K.TXT
  e2e_close_welcome
  if [ -n "$(ls "$copies")" ]; then
    e2e_wait "newer than the file"
    e2e_keys Enter
    e2e_wait_gone "newer than the file"
  fi
  e2e_wait "K.TXT"
  burst=$(head -c 600 /dev/urandom | tr -dc 'a-z' | head -c $((RANDOM % 300 + 1)))
  e2e_type "$burst"
  if [ $((round % 10)) = 0 ]; then
    # A pause: everything typed so far is in the copy before the kill.
    in_copy() { [ "$(check_copies)" = "$burst${before}start" ]; }
    e2e_until "round $round: the copy lacks what was typed before the pause" in_copy
  else
    sleep "0.$((RANDOM % 4))$((RANDOM % 10))"
  fi
  kill_program
  text=$(check_copies) || fail "round $round: $text"
  [ "$(cat "$E2E_DIR/K.TXT")" = start ] || fail "round $round: the file changed"
  text=${text%start}
  # The copy holds all it held at the round's start, and in front of it the burst's keys
  # in order up to some key.
  case "$text" in *"$before") ;; *) fail "round $round: the recovered text was lost" ;; esac
  front=${text%"$before"}
  case "$burst" in "$front"*) ;; *) fail "round $round: the copy is not what was typed: text=$text before=$before burst=$burst" ;; esac
  before=$text
done
echo "PASS"
