#!/usr/bin/env bash
# Beside a second QWK reader: after the queue window removed the middle message of a three-
# message packet, MultiMail (mm, Debian package multimail) reads the other two, in order.
# Skipped (77) without MultiMail.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/queue_lib.sh"
source "$(dirname "$0")/multimail_lib.sh"
command -v mm >/dev/null || { echo "SKIP: MultiMail (mm) is not installed"; exit 77; }

make_three_message_packet
e2e_start 80 25
e2e_close_welcome
open_queue
e2e_wait "3 messages in ZRK.REP"
remove_middle_message
e2e_keys Escape M-x
e2e_expect_exit_0

# The board's packet ZRK.QWK, naming conference 90, for MultiMail to open.
home="$E2E_DIR/home"
mkdir -p "$home/mmail/up"
make_board_qwk
cp "$E2E_DIR/ZRK.REP" "$home/mmail/up/zrk.rep"

mm_open_replies "$home" "$E2E_DIR/ZRK.QWK"
mm_keys Enter  # Save: keep them
mm_wait "REPLY +Letters written by you +2 "
mm_keys Up Enter
mm_wait "Listing 101"
rows=$(mm_screen | grep -E '^x#x +\* +[0-9]+ ' | sed -E 's/^x#x +\* +([0-9]+) +QUENDRAVIK @ 55 (Listing [0-9]+).*/\1 \2/')
[ "$rows" = $'1 Listing 103\n2 Listing 101' ] || { mm_screen >&2; fail "MultiMail's letters: $rows"; }
echo "PASS"
