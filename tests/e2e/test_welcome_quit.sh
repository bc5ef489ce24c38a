#!/usr/bin/env bash
# Alt+X quits from the welcome dialog as README says, with files named on the command line
# opened and closed again; and under LANG=C, on an entry with the alternate character set's
# checkerboard, the desktop's pattern is drawn with it (capture-pane shows such a cell as
# its letter, 'a').
source "$(dirname "$0")/lib.sh"

printf 'line one\r\n' > "$E2E_DIR/a.Kor"
e2e_start 80 25 a.Kor +2 b.Kor
e2e_wait "Welcome to Korla Mail"
e2e_keys M-x
code=$(e2e_wait_exit)
[ "$code" = 0 ] || fail "Alt+X in the welcome dialog: exit code $code"
[ ! -e "$E2E_DIR/b.Kor" ] || fail "quitting made b.Kor"

if ! infocmp -1 tmux-256color 2>/dev/null | grep -q 'acsc=.*aa'; then
  echo "SKIP: the tmux-256color entry has no checkerboard"
  exit 77
fi
# The second run gets a session of its own before the first one goes, so the server never
# ends between them (a client started while it ends finds it gone).
tmux -L "$E2E_SOCK" new-session -d -x 80 -y 25 -s second \
  "cd '$E2E_DIR' && env -u LC_ALL LANG=C TERM=tmux-256color PATH='$PATH' '$E2E_BIN'; sleep 600"
tmux -L "$E2E_SOCK" kill-session -t main
tmux -L "$E2E_SOCK" rename-session -t second main
e2e_wait "Welcome to Korla Mail"
# Row 2, under the menu bar, is all desktop while the dialog is centred.
e2e_until "the desktop is not drawn with the checkerboard" \
  bash -c '[ "$(tmux -L "$0" capture-pane -p -t main | sed -n 2p)" = "$(printf "a%.0s" $(seq 80))" ]' "$E2E_SOCK"
e2e_keys M-x
e2e_wait_gone "Welcome to Korla Mail"
echo "PASS"
