#!/usr/bin/env bash
# Copy to the system clipboard: a copied block reaches the terminal's clipboard through
# OSC 52 (tmux, with set-clipboard on, keeps it as a paste buffer), as UTF-8; with
# KORMAIL_CLIPBOARD=off nothing is sent.
source "$(dirname "$0")/lib.sh"

buffer() { tmux -L "$E2E_SOCK" show-buffer 2>/dev/null; }
buffer_is() { [ "$(buffer)" = "$1" ]; }
copy_two_lines() {
  tmux -L "$E2E_SOCK" set-option -g set-clipboard on >/dev/null
  e2e_new_window
  e2e_type "Grüße ░ eins"
  e2e_keys Enter
  e2e_type "zwei"
  e2e_wait "zwei"
  e2e_keys S-Up S-Home C-Insert
}

e2e_start 80 25
copy_two_lines
e2e_until "the copied block did not reach the clipboard (buffer: '$(buffer)')" buffer_is $'Grüße ░ eins\nzwei'
e2e_quit_untitled

e2e_end_run
export KORMAIL_CLIPBOARD=off
e2e_start 80 25
copy_two_lines
# The copy has happened once the clipboard window holds it.
e2e_keys M-e
e2e_wait "Show Clipboard"
e2e_keys s
e2e_wait "Clipboard"
[ -z "$(buffer)" ] || fail "KORMAIL_CLIPBOARD=off still sent the block: '$(buffer)'"
e2e_quit_untitled
echo "PASS"
