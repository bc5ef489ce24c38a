#!/usr/bin/env bash
# Ctrl+Z stops the program as in other full-screen programs: the shell's screen and prompt
# come back with the job stopped, and fg brings the program back repainted, with its text,
# without another key.
source "$(dirname "$0")/lib.sh"

e2e_start_shell
e2e_run_in_shell
e2e_new_window
e2e_type "typed text"
e2e_wait "typed text"

for round in 1 2; do
  e2e_keys C-z
  e2e_wait "Stopped"
  e2e_wait_gone "typed text"  # the shell's own screen is back
  e2e_wait "shell>"
  [ "$(ps -o stat= -p "$(e2e_pid)" | cut -c1)" = T ] || fail "round $round: the program is not stopped"
  e2e_type "fg"
  e2e_keys Enter
  e2e_wait "typed text"
  e2e_wait "F10 Menu"
done
# Still taking keys, Ctrl+Z typed nothing into the text, and it ends as usual.
e2e_type " more"
e2e_wait "typed text more"
e2e_quit_untitled_in_shell
echo "PASS"
