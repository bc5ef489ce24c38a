#!/usr/bin/env bash
# Beside a second QWK reader: MultiMail (mm, Debian package multimail) opens a small QWK
# packet of the board, finds the reply packet Korla Mail made, adds a letter of its own and
# writes the packet again (wrapping our 100-character line); Korla Mail then sends into that
# packet, which ends with three messages, and MultiMail reads all three. Skipped (77)
# without MultiMail.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/multimail_lib.sh"
command -v mm >/dev/null || { echo "SKIP: MultiMail (mm) is not installed"; exit 77; }
# A body line of 100 characters: MultiMail wraps lines over 80 when it writes the packet
# again, and the next send must still find our message in it.
long_line="Tips on growing vegetables. Beans, peas, squash and tomatoes in raised beds; compost, mulch, water!!"
[ ${#long_line} = 100 ] || fail "the long line is ${#long_line} characters"
E2E_LISTING[5]=$long_line

home="$E2E_DIR/home"
mkdir -p "$home"
make_board_qwk

# MultiMail's editor: appends a line to the letter it is given.
printf '#!/bin/sh\nprintf "A letter written in MultiMail.\\n" >> "$1"\n' > "$E2E_DIR/edit.sh"
chmod +x "$E2E_DIR/edit.sh"

# Runs MultiMail on ZRK.QWK with the reply packet zrk.rep in its reply directory, and waits
# until its area list shows REPLIES letters of ours; its first run writes its .mmailrc.
mm_open() {
  mm_open_replies "$home" "$E2E_DIR/ZRK.QWK" -editor "$E2E_DIR/edit.sh"
  mm_keys Enter  # Save: keep them
  mm_wait "REPLY +Letters written by you +$1 "
}
mm_quit() {
  mm_keys q
  e2e_until "MultiMail did not end" test -s "$E2E_DIR/.mm-exit"
  tmux -L "$E2E_SOCK" kill-session -t mm
}
hand_to_mm() { mkdir -p "$home/mmail/up" && cp "$E2E_DIR/ZRK.REP" "$home/mmail/up/zrk.rep"; }
listed() { (cd "$E2E_DIR" && "$E2E_BIN" --list) | tail -n 1; }

# Korla Mail's first message.
e2e_start 80 25
e2e_new_window
e2e_type_listing
send_listing() {
  for _ in 1 2 3 4 5 6 7 8 9; do e2e_keys Down; done
  e2e_open_where_dialog
  e2e_keys Enter
  e2e_add_another "Added to"
  e2e_wait_gone "Where to send Message"
}
send_listing
e2e_wait "Added to ZRK.REP: 1 message queued"

# MultiMail adds a letter in conference 90 and writes its reply packet again.
hand_to_mm
mm_open 1
mm_keys Down e
mm_wait "Subj:"
tmux -L "$E2E_SOCK" send-keys -t mm -l "From MultiMail"
mm_keys Enter
mm_wait "Make letter private"
mm_keys Enter  # No
mm_wait "REPLY +Letters written by you +2 "
mm_keys '!'
mm_wait "overwrite the existing reply packet"
mm_keys Enter
mm_quit
cp "$home/mmail/up/zrk.rep" "$E2E_DIR/ZRK.REP"
[ "$(listed)" = "2 messages in ZRK.REP" ] || fail "MultiMail's packet: $(listed)"
grep -qF "$long_line" "$E2E_DIR/ZRK.MSG" || fail "our reply file lacks the long line"
! unzip -p "$E2E_DIR/ZRK.REP" ZRK.MSG | grep -qF "$long_line" || fail "MultiMail kept the long line whole"

# Korla Mail sends into the packet MultiMail touched.
e2e_keys Left
send_listing
e2e_wait "Added to ZRK.REP: 3 messages queued"
[ "$(listed)" = "3 messages in ZRK.REP" ] || fail "after the send: $(listed)"

# MultiMail reads all three.
hand_to_mm
mm_open 3
mm_keys Up Enter
mm_wait "From MultiMail"
[ "$(mm_screen | grep -c "##Korla Conf List Update")" = 2 ] || { mm_screen >&2; fail "MultiMail does not list both uploads"; }
echo "PASS"
