#!/usr/bin/env bash
# File / DOS shell hands the terminal to a shell and takes it back, redrawn, when it exits.
source "$(dirname "$0")/lib.sh"

export SHELL=/bin/sh
e2e_start 80 25
e2e_close_welcome
e2e_keys M-f
e2e_wait "DOS shell"
e2e_keys d
e2e_wait "Type exit to return to Korla Mail..."
e2e_wait_gone "F10 Menu"
e2e_type "echo shell-ran-here; exit"
e2e_keys Enter
e2e_wait "F10 Menu"
e2e_wait "File  Edit  Search"
e2e_wait_gone "shell-ran-here"
e2e_keys M-x
e2e_expect_exit_0
echo "PASS"
