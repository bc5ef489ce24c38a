#!/usr/bin/env bash
# The classic keys a nano or micro user presses for something else (Ctrl+S, Ctrl+F, Ctrl+C,
# Ctrl+V) say on the status line what they did, the first time in a run only; under a
# terminal entry without Ms (TERM=screen) the first copy says it stayed inside the program
# and names the setting that sends it.
source "$(dirname "$0")/lib.sh"

# hint KEY TEXT: KEY shows TEXT on the status line, and the next key clears it
hint() {
  e2e_keys "$1"
  e2e_wait "$2"
  e2e_keys End
  e2e_wait_gone "$2"
}
# quiet KEY COLUMN: KEY, done again, moves the cursor to COLUMN and shows no hint
quiet() {
  e2e_keys "$1"
  e2e_wait " 1:$2 "
  e2e_lacks "${1/C-/Ctrl+}:" || fail "$1 hinted twice"
}

# Run under TERM=screen, whose terminfo entry lacks Ms.
printf '#!/bin/sh\nTERM=screen exec "%s" "$@"\n' "$E2E_BIN" > "$E2E_DIR/kormail-screen"
chmod +x "$E2E_DIR/kormail-screen"
E2E_BIN="$E2E_DIR/kormail-screen"
e2e_start 80 25
e2e_new_window
e2e_type "one two three"
e2e_wait " 1:14 "
hint C-s "Ctrl+S: cursor left (Save is F2)"
quiet C-s 13
e2e_keys Home
e2e_wait " 1:1 "
hint C-f "Ctrl+F: word right (Find is Ctrl+Q F, Search again Ctrl+L)"
e2e_keys Home
quiet C-f 5
hint C-v "Ctrl+V: overwrite mode on, Ins toggles it (Paste is Shift+Ins)"
e2e_keys C-v   # back to inserting, without a word
e2e_lacks "Ctrl+V:" || fail "Ctrl+V hinted twice"
hint C-c "Ctrl+C: page down (Copy is Ctrl+Ins or Ctrl+K K)"

e2e_keys Home S-End C-Insert
e2e_wait "Copied here only: TERM=screen lacks Ms; the setting clipboard=osc52 sends it"
e2e_keys End
e2e_wait_gone "Copied here only"
e2e_keys Home S-End C-Insert
e2e_keys C-s
e2e_wait " 1:13 "
e2e_lacks "Copied here only" || fail "the clipboard notice came twice"
e2e_quit_untitled
echo "PASS"
