#!/usr/bin/env bash
# The DOS shell gets the terminal as a shell expects it (signal keys on, line editing),
# the program's modes come back after it; and a termination while the shell runs saves
# the unsaved text at once and ends the program, without waiting for the shell, which
# (interactive) ignores SIGTERM and is left to the user.
source "$(dirname "$0")/lib.sh"

printf 'PS1="inner> "\n' > "$E2E_DIR/.bashrc"
export SHELL=/bin/bash HOME=$E2E_DIR
e2e_start 80 25
tty=$(tmux -L "$E2E_SOCK" display -p -t main '#{pane_tty}')
modes() { stty -F "$tty" -a | tr '\n' ' '; }
e2e_new_window
e2e_type "unsaved words"
e2e_wait "unsaved words"
[[ "$(modes)" == *" -isig "* && "$(modes)" == *"susp = <undef>"* ]] || fail "the program's modes: $(modes)"

e2e_keys M-f
e2e_wait "DOS shell"
e2e_keys d
e2e_wait "inner>"
e2e_type 'stty -a | tr "\n" " " | grep -q "susp = ^Z.* isig " && echo signals-on'
e2e_keys Enter
e2e_wait "signals-on"
e2e_type 'exit'
e2e_keys Enter
e2e_wait "unsaved words"
e2e_wait "F10 Menu"
[[ "$(modes)" == *" -isig "* && "$(modes)" == *"susp = <undef>"* ]] || fail "modes after the shell: $(modes)"

# Once more, now ended from outside while the shell runs.
e2e_keys M-f
e2e_wait "DOS shell"
e2e_keys d
e2e_wait "inner>"
e2e_type 'echo $$ > .shell'
e2e_keys Enter
e2e_wait_file "$E2E_DIR/.shell"
kill -TERM "$(e2e_pid)"
e2e_until "the program did not end while the shell runs" test -s "$E2E_DIR/.exit"
[ "$(cat "$E2E_DIR/.exit")" = 1 ] || fail "exit status $(cat "$E2E_DIR/.exit")"
[ "$(cat "$E2E_DIR/untitled.save" 2>/dev/null)" = "unsaved words" ] ||
  fail "emergency save: '$(cat "$E2E_DIR/untitled.save" 2>/dev/null)'"
e2e_wait "unsaved text written to"
kill -0 "$(cat "$E2E_DIR/.shell")" 2>/dev/null || fail "the shell was ended too"
kill -KILL "$(cat "$E2E_DIR/.shell")"
echo "PASS"
