#!/usr/bin/env bash
# Signals and hostile input, with the program run from an interactive shell as a user
# would: a stop and continue repaints at once, a flood of Esc bytes neither hangs nor
# loses text, a crash signal writes the emergency save and gives the terminal back, and
# under a file-size limit a save that does not fit is an error, not the end.
source "$(dirname "$0")/lib.sh"

# The shell's pane; its prompt shows when the program is stopped or gone.
e2e_start_shell

# run_program [PREFIX]: starts the program in the foreground of the shell (PREFIX runs
# first in the same subshell) and waits for its welcome.
run_program() {
  rm -f "$E2E_DIR/.pid"
  e2e_type "(${1:-true}; exec sh -c 'echo \$\$ > .pid; exec \"\$0\"' '$E2E_BIN'); echo rc=\$?"
  e2e_keys Enter
  e2e_wait_file "$E2E_DIR/.pid"
  e2e_close_welcome
}
alive() { kill -0 "$(e2e_pid)" 2>/dev/null; }

# --- Stop and continue, then an Esc flood, then a crash.
run_program
e2e_file_new
e2e_type "typed text"
e2e_wait "typed text"

kill -TSTP "$(e2e_pid)"
e2e_wait "Stopped"
e2e_wait_gone "typed text"
e2e_type "fg"
e2e_keys Enter
# Back without another key.
e2e_wait "typed text"
e2e_wait "F10 Menu"

# The flood ends in a focus report, which is dropped: the last Esc waits for nothing and
# the text typed next is not taken for Alt keys.
{ head -c 30000 /dev/zero | tr '\0' '\033'; printf '\033[I'; } > "$E2E_DIR/esc.bin"
tmux -L "$E2E_SOCK" load-buffer "$E2E_DIR/esc.bin"
tmux -L "$E2E_SOCK" paste-buffer -t main
e2e_type " after"
e2e_wait "typed text after"
alive || fail "the program ended after the Esc flood"

kill -SEGV "$(e2e_pid)"
e2e_wait "Segmentation fault"  # the shell saw it die of the signal
e2e_type 'echo rc=$?'
e2e_keys Enter
e2e_wait "rc=139"
e2e_wait_gone "F10 Menu"  # the normal screen is back
[ "$(cat "$E2E_DIR/untitled.save" 2>/dev/null)" = "typed text after" ] ||
  fail "emergency save: '$(cat "$E2E_DIR/untitled.save" 2>/dev/null)'"

# --- A save that does not fit under the file-size limit (2 blocks of 1 KB).
for i in $(seq 100); do printf 'line %03d of a listing too big to save here\r\n' "$i"; done \
  > "$E2E_DIR/BIG.KOR"
cp "$E2E_DIR/BIG.KOR" "$E2E_DIR/big.orig"
run_program "ulimit -f 2"
e2e_keys F3
e2e_wait "Open file"
e2e_wait "BIG.KOR"
e2e_keys Tab
e2e_keys Enter
e2e_wait "line 001 of a listing"
e2e_type "new "
e2e_wait "new line 001"
e2e_keys F2
e2e_wait "Error"
alive || fail "the program ended on a write beyond the file-size limit"
e2e_wait "new line 001"
cmp -s "$E2E_DIR/BIG.KOR" "$E2E_DIR/big.orig" || fail "the failed save changed the file"
echo "PASS"
