#!/usr/bin/env bash
# The queue window: it lists a three-message packet with each message's listed conference,
# board conference (named from the board's packet ZRK.QWK beside it), public flag, date,
# subject, size and packet state, and the focused one's addressing under the list; Enter
# shows a message's header fields and text; Delete, after the question,
# removes the middle one, after which --list and an independent walk read the other two, in
# order, in both the packet and the reply file. No at the question changes nothing.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/queue_lib.sh"
source "$(dirname "$0")/multimail_lib.sh"

make_three_message_packet
make_board_qwk
packet_before=$(md5sum < "$E2E_DIR/ZRK.REP")
e2e_start 100 25
e2e_close_welcome
open_queue
e2e_wait "3 messages in ZRK.REP"
row() { grep -F "$1" <<< "$(e2e_screen)"; }
for n in 1 2 3; do
  conf=$((104 - n))
  [[ $(row "Listing $conf ") =~ ^║\ +$n\ $conf\ SHORT$conf\ +90\ KORLA\ CONF\ +pub\ 12-20-26\ 11:30\ Listing\ $conf\ +201\ yes ]] ||
    fail "row $n: $(row "Listing $conf ")"
done
e2e_wait "To: QUENDRAVIK @ 555 014-7200  From: Ann Example  Subject: Listing 103"

# Enter: the header fields and the text, read-only; Esc goes back.
e2e_keys Down Enter
e2e_wait "Message 2: Listing 102"
for line in " Msg#: 2 of 3 in ZRK.REP" " Date: 12-20-26 11:30  public" " From: Ann Example" \
  "   To: QUENDRAVIK @ 555 014-7200" " Subj: Listing 102" " Conf: 90 KORLA CONF LIST"; do
  e2e_wait "$line"
done
e2e_wait "#DBMAIL#KORMAIL# Upload to KORLA Conf List Database#DBC#1.0#APC#102"
e2e_type "x"
e2e_lacks "x#DBMAIL" || fail "the message text took a typed character"
e2e_keys Escape
e2e_wait "3 messages in ZRK.REP"

# No at the question: nothing changes.
e2e_keys Delete
e2e_wait "Remove message 2 from ZRK.REP?"
e2e_keys Tab Enter  # No
e2e_wait_gone "Remove message 2"
e2e_wait "3 messages in ZRK.REP"
[ "$(md5sum < "$E2E_DIR/ZRK.REP")" = "$packet_before" ] || fail "No at the question changed the packet"

# Yes: the middle one goes.
e2e_keys Up
remove_middle_message
e2e_wait "Removed message 2 from ZRK.REP"
[[ $(row "Listing 101 ") =~ ^║\ +2\ 101\ SHORT101 ]] || fail "the last message did not move up: $(row "Listing 101 ")"

listed=$(cd "$E2E_DIR" && "$E2E_BIN" --list)
[ "$(tail -n 1 <<< "$listed")" = "2 messages in ZRK.REP" ] || fail "--list: $listed"
[ "$(grep -c '^#[12]  conference 90 (KORLA CONF LIST)  body' <<< "$listed")" = 2 ] || fail "--list names: $listed"
grep -q '^    Date:    12-20-26 11:30, public$' <<< "$listed" || fail "--list date: $listed"
[ "$(grep -o 'Subject: .*' <<< "$listed" | tr '\n' '|')" = "Subject: Listing 103|Subject: Listing 101|" ] ||
  fail "--list order: $listed"
want=$'1 3 90 Listing 103 103\n2 3 90 Listing 101 101'
[ "$(walk "$(packed_copy)")" = "$want" ] || fail "walk of the packet: $(walk "$E2E_DIR/packed.msg")"
[ "$(walk "$E2E_DIR/ZRK.MSG")" = "$want" ] || fail "walk of ZRK.MSG: $(walk "$E2E_DIR/ZRK.MSG")"
cmp -s "$E2E_DIR/ZRK.MSG" "$E2E_DIR/packed.msg" || fail "the reply file and the packet's copy differ"
[ "$(wc -c < "$E2E_DIR/ZRK.MSG")" = $((128 + 2 * 3 * 128)) ] || fail "ZRK.MSG has $(wc -c < "$E2E_DIR/ZRK.MSG") bytes"

# The queue changes behind the window (a send from elsewhere): back in front, it reads it again.
python3 "$E2E_SRC/tests/e2e/qwk_walk.py" make "$E2E_DIR/ZRK.MSG" 107
(cd "$E2E_DIR" && rm ZRK.REP && zip -q ZRK.REP ZRK.MSG)
e2e_file_new
e2e_keys F6
e2e_wait "1 message in ZRK.REP"
e2e_wait "Listing 107"

e2e_keys Escape
e2e_wait_gone "Queue: ZRK.REP"
e2e_keys M-x
e2e_expect_exit_0
echo "PASS"
