#!/usr/bin/env bash
# Start-up, the help dialog and a clean exit in a real terminal (tmux, 80x25).
source "$(dirname "$0")/lib.sh"

e2e_start 80 25
e2e_wait "Welcome to Korla Mail"
e2e_wait "This program helps you create"
e2e_keys Enter
e2e_wait_gone "Welcome to Korla Mail"
e2e_wait "File  Edit  Search  Listing  Windows  Options  Help"
e2e_wait "F2 Save  F3 Open  Alt-F3 Close  F5 Zoom  F6 Next  F9 QWK  F10 Menu"
e2e_keys F1
e2e_wait "What Korla Mail Does"
e2e_wait "F9 to produce mail packet."
e2e_keys Escape
e2e_wait_gone "What Korla Mail Does"
e2e_keys M-x
e2e_expect_exit_0
echo "PASS"
