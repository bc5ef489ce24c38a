#!/usr/bin/env bash
# What the terminal sends is text: a bracketed paste holding the stop, interrupt and quit
# characters (Ctrl+Z, Ctrl+C, Ctrl+\) neither stops nor interrupts the program, and nothing
# of it reaches the shell it was started from. The pasted lines arrive in the window.
source "$(dirname "$0")/lib.sh"

e2e_start_shell
e2e_run_in_shell
e2e_new_window

n=0
for byte in '\x1a' '\x03' '\x1c'; do
  n=$((n + 1))
  printf "line $n\r${byte}touch INJECTED$n\r" > "$E2E_DIR/.paste"
  tmux -L "$E2E_SOCK" load-buffer "$E2E_DIR/.paste"
  tmux -L "$E2E_SOCK" paste-buffer -p -t main
  e2e_wait "touch INJECTED$n"
  e2e_shows "line $n" || fail "paste $n: its first line is missing"
  [ "$(ps -o stat= -p "$(e2e_pid)" | cut -c1)" != T ] || fail "paste $n stopped the program"
done
e2e_lacks "Stopped" || fail "the shell saw a stop"

# Still the program's keyboard, and it ends as usual.
e2e_type "end"
e2e_wait "end"
e2e_quit_untitled_in_shell
ls "$E2E_DIR"/INJECTED* >/dev/null 2>&1 && fail "the shell ran pasted text"
echo "PASS"
