#!/usr/bin/env bash
# Text pasted into a dialog's input line (bracketed paste from tmux) loses its line ends,
# leaves the dialog open and is on screen without a further key.
source "$(dirname "$0")/lib.sh"

e2e_start 80 25
e2e_new_window
e2e_keys M-s
e2e_wait "Find..."
e2e_keys f
e2e_wait "Text to find"
printf 'AB\nCD' | tmux -L "$E2E_SOCK" load-buffer -
tmux -L "$E2E_SOCK" paste-buffer -p -t main
e2e_wait "║   ABCD  "
e2e_shows " Find " || fail "the paste closed the dialog"
e2e_keys Escape
e2e_wait_gone "Text to find"
e2e_keys M-x
e2e_expect_exit_0
echo "PASS"
