# Shared by the tests beside MultiMail: the board's packet and driving mm in a tmux session.

field() { printf '%-*.*s' "$2" "$2" "$1"; }

# make_board_qwk: writes the board's packet $E2E_DIR/ZRK.QWK: CONTROL.DAT naming conference 90,
# MESSAGES.DAT with one message
make_board_qwk() {
  mkdir -p "$E2E_DIR/qwk"
  printf '%s\r\n' "Korla Test Board" "Testville" "555 019-3377" "Sysop" "00000,ZRK" "12-20-2026,11:30:00" \
    "ANN EXAMPLE" "" "0" "1" "0" "90" "KORLA CONF LIST" "HELLO" "NEWS" "GOODBYE" > "$E2E_DIR/qwk/CONTROL.DAT"
  {
    field "Produced by Qmail...Copyright (c) 1987 by Sparkware.  All Rights Reserved" 128
    printf ' '; field 1 7; printf '12-20-2611:30'; field ALL 25; field SYSOP 25; field Welcome 25
    field "" 12; field "" 8; field 2 6; printf '\341Z\000\001\000 '
    printf 'Welcome to the list conference.\343'; field "" 96
  } > "$E2E_DIR/qwk/MESSAGES.DAT"
  [ "$(wc -c < "$E2E_DIR/qwk/MESSAGES.DAT")" = 384 ] || fail "MESSAGES.DAT is not three blocks"
  (cd "$E2E_DIR/qwk" && zip -q ../ZRK.QWK CONTROL.DAT MESSAGES.DAT) || fail "could not pack ZRK.QWK"
}

mm_screen() { tmux -L "$E2E_SOCK" capture-pane -p -t mm; }
mm_shows() { grep -qE -- "$1" <<< "$(mm_screen)"; }
mm_wait() { e2e_until "MultiMail did not show: $1" mm_shows "$1"; }
mm_keys() { tmux -L "$E2E_SOCK" send-keys -t mm "$@"; }

# mm_open_replies HOME QWK [OPTION...]: MultiMail started with OPTION... on the board's packet
# QWK with HOME as its home (its exit code then lands in $E2E_DIR/.mm-exit), its first-run
# question answered, until it says it found replies in its reply folder.
mm_open_replies() {
  local home=$1 qwk=$2 args="" a
  shift 2
  for a in "$@"; do args+=" '${a//\'/\'\\\'\'}'"; done
  rm -f "$E2E_DIR/.mm-exit"
  tmux -L "$E2E_SOCK" new-session -d -x 80 -y 25 -s mm \
    "cd '$E2E_DIR' && HOME='$home' TERM=xterm mm$args -UseTaglines No '$qwk'; echo \$? > '$E2E_DIR/.mm-exit'; sleep 600"
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until mm_shows "Existing replies found"; do
    if mm_shows "Edit .mmailrc now"; then
      mm_keys n Enter
      e2e_until "MultiMail kept asking to edit .mmailrc" eval '! mm_shows "Edit .mmailrc now"'
    fi
    [ $SECONDS -lt $deadline ] || fail "MultiMail found no replies in $home/mmail/up: $(mm_screen)"
    sleep 0.05
  done
}
