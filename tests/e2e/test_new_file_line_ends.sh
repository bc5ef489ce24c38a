#!/usr/bin/env bash
# The line ends a save writes: a new file named on the command line gets LF alone for
# typed and pasted line breaks (pasted CR LF too), and a file read with CR LF keeps CR LF
# for the lines added to it.
source "$(dirname "$0")/lib.sh"

# bytes FILE: the file's bytes as od shows them, for a message
bytes() { od -c "$1" | head -5; }
# wait_bytes FILE EXPECTED: until FILE holds exactly EXPECTED (a printf format)
wait_bytes() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until [ -f "$1" ] && cmp -s "$1" <(printf "$2"); do
    [ $SECONDS -lt $deadline ] || fail "$1 holds: $(bytes "$1" 2>&1)"
    sleep 0.05
  done
}
paste_text() {
  tmux -L "$E2E_SOCK" set-buffer -- "$1"
  tmux -L "$E2E_SOCK" paste-buffer -p -r -t main
}

printf 'first\r\n' > "$E2E_DIR/OLD.Kor"
e2e_start 80 25 NEW.txt OLD.Kor
e2e_close_welcome
e2e_wait "OLD.Kor"
e2e_keys C-PgDn
e2e_type "added"
e2e_keys Enter
e2e_type "last"
e2e_wait "last"
e2e_keys F2
wait_bytes "$E2E_DIR/OLD.Kor" 'first\r\nadded\r\nlast'

e2e_keys F6
e2e_wait "NEW.txt"
e2e_type "one"
e2e_keys Enter
paste_text $'two\r\nthree\n'
e2e_wait "three"
e2e_keys F2
wait_bytes "$E2E_DIR/NEW.txt" 'one\ntwo\nthree\n'
e2e_keys M-x
e2e_expect_exit_0
echo "PASS"
