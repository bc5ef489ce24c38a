#!/usr/bin/env bash
# The board's conferences from its packet ZRK.QWK (made here from a CONTROL.DAT naming
# conference 90): "Where to send Message" names the number typed, offers the board's list
# under the field, and asks before queueing for a number the board lacks (No keeps the
# dialog, Yes queues it); the queue window and --list name the conference too; --send
# queues for such a number with a warning.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/multimail_lib.sh"
walk() { python3 "$E2E_SRC/tests/e2e/qwk_walk.py" walk "$1"; }

make_board_qwk
e2e_start 80 25
e2e_new_window
e2e_type_listing
e2e_open_where_dialog
e2e_wait "= KORLA CONF LIST"

# Another number: the board lacks it.
e2e_keys M-n
e2e_type "77"
e2e_wait "not a conference of Korla Test Board"
# The list: Down in the field, Enter on the one entry.
e2e_keys Down
e2e_wait "   90  KORLA CONF LIST"
e2e_keys Enter
e2e_wait "= KORLA CONF LIST"
e2e_lacks "not a conference" || fail "the name line did not follow the pick"

# 77 again, and OK: the question; No keeps the dialog open, Yes queues the message.
e2e_keys M-n
e2e_type "77"
e2e_keys Enter
e2e_wait "Conference 77 is not one of the conferences of"
e2e_wait "Korla Test Board that ZRK.QWK lists."
e2e_wait "Queue the message for conference 77 all the same?"
e2e_keys Tab Enter  # No
e2e_wait_gone "all the same?"
e2e_wait "Where to send Message"
[ ! -e "$E2E_DIR/ZRK.REP" ] || fail "No at the question wrote the packet"
e2e_keys Enter
e2e_wait "all the same?"
e2e_keys Enter  # Yes
e2e_wait "Added to ZRK.REP: 1 message queued"
[ "$(unzip -p "$E2E_DIR/ZRK.REP" ZRK.MSG > "$E2E_DIR/p.msg"; walk "$E2E_DIR/p.msg" | cut -d' ' -f1,3)" = "1 77" ] ||
  fail "the message went to: $(walk "$E2E_DIR/p.msg")"

# Back at 90 for a second one: no question.
e2e_keys C-End
e2e_open_where_dialog
e2e_keys M-n
e2e_type "90"
e2e_keys Enter
e2e_add_another "Added to ZRK.REP"
e2e_wait "Added to ZRK.REP: 2 messages queued"
e2e_lacks "all the same?" || fail "a number the board has was asked about"

# The queue window and --list: the names where the board has the number.
e2e_keys M-l
e2e_wait "Show queue"
e2e_keys u
e2e_wait "2 messages in ZRK.REP"
e2e_wait "90 KORLA CONF "
row=$(grep -F "123 GARDEN" <<< "$(e2e_screen)" | head -n 1)
[[ $row =~ ^║\ +1\ 123\ GARDEN\ +77\ +pub ]] || fail "queue row 1: $row"
listed=$(cd "$E2E_DIR" && "$E2E_BIN" --list)
grep -q '^#1  conference 77  body' <<< "$listed" || fail "--list #1: $listed"
grep -q '^#2  conference 90 (KORLA CONF LIST)  body' <<< "$listed" || fail "--list #2: $listed"
e2e_keys Escape
e2e_quit_untitled

# --send has no one to ask: it queues and warns.
printf '%s\n' "${E2E_LISTING[@]}" > "$E2E_DIR/garden.kor"
e2e_cli_send . garden.kor --conference 77 --add
[ "$status" = 0 ] || fail "--send: $err"
grep -qxF "kormail: warning: conference 77 is not a conference of Korla Test Board" <<< "$err" ||
  fail "--send warning: $err"
e2e_cli_send . garden.kor --conference 90 --add
[ "$status" = 0 ] || fail "--send 90"
# (the same text as the message queued before is warned of: a board drops a repeat)
! grep -qF "is not a conference" <<< "$err" || fail "--send to a conference the board has warned: $err"
echo "PASS"
