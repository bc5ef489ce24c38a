#!/usr/bin/env bash
# A dialog survives the terminal shrinking and growing back; the video toggle says so when
# the terminal (tmux) keeps its size.
source "$(dirname "$0")/lib.sh"

resize() { tmux -L "$E2E_SOCK" resize-window -t main -x "$1" -y "$2"; }
rows_are() { local s; s=$(e2e_screen); [ "$(echo "$s" | wc -l)" = "$1" ] && echo "$s" | tail -1 | grep -q "^ F2 Save"; }

e2e_start 80 25
e2e_close_welcome
e2e_keys F1
e2e_wait "What Korla Mail Does"
before=$(e2e_screen)
resize 60 18
e2e_until "no layout at 60x18" rows_are 18
resize 40 15
e2e_until "no layout at 40x15" rows_are 15
resize 80 25
e2e_until "no layout at 80x25" rows_are 25
e2e_until "the dialog did not come back as it was" test "$(e2e_screen)" = "$before"
e2e_keys Escape
e2e_wait_gone "What Korla Mail Does"

e2e_keys M-t
e2e_wait "Toggle video mode"
e2e_keys t
e2e_wait "Asked the terminal for 50 rows; it kept"
e2e_keys Enter
e2e_wait_gone "Asked the terminal for 50 rows"

e2e_keys M-x
e2e_expect_exit_0

# A terminal that takes size requests on a screen of 40 rows: asked for 50 it gives 40,
# and the next toggle asks for 25 (the mode chosen is the one it leaves), not 50 again.
e2e_end_run
e2e_start 80 25
e2e_close_welcome
tmux -L "$E2E_SOCK" pipe-pane -O -t main "python3 '$E2E_SRC/tests/e2e/size_obeyer.py' '$E2E_SOCK' 40"
e2e_keys M-t
e2e_wait "Toggle video mode"
e2e_keys t
box_says() { e2e_screen | awk -F'║' 'NF >= 3 { print $2 }' | tr -s ' \n' '  ' | grep -qF -- "$1"; }
e2e_until "no box saying it gave 40 rows" box_says "Asked the terminal for 50 rows; it gave 40."
e2e_until "the screen did not become 40 rows" rows_are 40
e2e_keys Enter
e2e_wait_gone "Information"
e2e_keys M-t
e2e_wait "Toggle video mode"
e2e_keys t
e2e_until "the second toggle did not give 25 rows" rows_are 25
e2e_lacks "Asked the terminal" || fail "a message for a height the terminal gave"
e2e_keys M-x
e2e_expect_exit_0
echo "PASS"
