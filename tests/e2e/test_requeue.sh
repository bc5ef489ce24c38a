#!/usr/bin/env bash
# Editing a queued upload again: E in the queue window opens message 2's listing, rebuilt from
# the message, in a window of its own; one description line changed and F9 (both dialogs
# confirmed, no Replace question) leaves the corrected message in the packet in the old one's
# place, the other two as they were; MultiMail reads all three in that order (skipped
# without it). When the message a window stands for is no longer queued, F9 there says so
# and adds the listing.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/queue_lib.sh"
source "$(dirname "$0")/multimail_lib.sh"

# select_listing: the window's seven lines selected from the end of the text up
select_listing() {
  e2e_keys C-End
  for _ in 1 2 3 4 5 6 7; do e2e_keys S-Up; done
}

make_three_message_packet
make_board_qwk
e2e_start 80 25
e2e_close_welcome
open_queue
e2e_wait "3 messages in ZRK.REP"
e2e_keys Down
e2e_type "e"
e2e_wait "Message 2 of ZRK.REP (F9 replaces it)"
for line in "102 SHORT102 Conference 102" "MODERATOR: Ann Example" "AT BBS: ZRK" "Entry Date: 03-15-95" \
  "Listing of conference 102."; do
  e2e_wait "$line"
done

# Line 6 is the description; then the whole listing selected from its end up.
e2e_keys C-Home Down Down Down Down Down End
e2e_type " Corrected."
e2e_wait "Listing of conference 102. Corrected."
select_listing
e2e_f9_confirm
e2e_wait "Replaced in ZRK.REP: 3 messages queued"
e2e_lacks "is already queued" || fail "the Replace question was asked"
# The window now stands for the new message, in the old one's place.
e2e_wait "Message 2 of ZRK.REP (F9 replaces it)"

packed_copy > /dev/null
# ordinal, board conference, subject, listed conference (the key lines the listing gained
# make the new one a block longer)
[ "$(walk "$E2E_DIR/packed.msg" | cut -d' ' -f1,3-)" = $'1 90 Listing 103 103\n2 90 ##Korla Conf List Update 102\n3 90 Listing 101 101' ] ||
  fail "the packet after the re-edit: $(walk "$E2E_DIR/packed.msg")"
grep -qF "Listing of conference 102. Corrected." "$E2E_DIR/packed.msg" || fail "the packet lacks the corrected text"
[ "$(grep -c "Listing of conference 102\." "$E2E_DIR/packed.msg")" = 1 ] || fail "the old message is still in the packet"
cmp -s "$E2E_DIR/ZRK.MSG" "$E2E_DIR/packed.msg" || fail "the reply file and the packet's copy differ"
cp "$E2E_DIR/ZRK.REP" "$E2E_DIR/replaced.rep"

# The message the window stands for removed meanwhile (in the queue window): F9 says so
# and adds the listing as a new message.
e2e_keys F6
e2e_wait "3 messages in ZRK.REP"
e2e_keys Home Down Delete
e2e_wait "Remove message 2 from ZRK.REP?"
e2e_keys Enter
e2e_wait "2 messages in ZRK.REP"
e2e_keys F6
e2e_wait "Message 2 of ZRK.REP (F9 replaces it)"
select_listing
e2e_f9_confirm --no-wait
e2e_wait "Message 2 of ZRK.REP, which this window"
e2e_wait "was opened from, is no longer queued."
e2e_keys Enter
e2e_wait "Added to ZRK.REP: 3 messages queued"
[ "$(walk "$(packed_copy)" | cut -d' ' -f1,3-)" = $'1 90 Listing 103 103\n2 90 Listing 101 101\n3 90 ##Korla Conf List Update 102' ] ||
  fail "the packet after the send from a window whose message went: $(walk "$E2E_DIR/packed.msg")"
# The window stands for the message added: F9 again replaces it.
select_listing
e2e_f9_confirm
e2e_wait "Replaced in ZRK.REP: 3 messages queued"
unzip -p "$E2E_DIR/ZRK.REP" ZRK.MSG > "$E2E_DIR/again.msg"
[ "$(grep -ao "Listing of conference 102\." "$E2E_DIR/again.msg" | wc -l)" = 1 ] ||
  fail "F9 again did not replace the message added"

e2e_quit_untitled

command -v mm >/dev/null || { echo "PASS (MultiMail not installed: its reading skipped)"; exit 0; }
home="$E2E_DIR/home"
mkdir -p "$home/mmail/up"
cp "$E2E_DIR/replaced.rep" "$home/mmail/up/zrk.rep"  # the packet as the re-edit left it
mm_open_replies "$home" "$E2E_DIR/ZRK.QWK"
mm_keys Enter
mm_wait "REPLY +Letters written by you +3 "
mm_keys Up Enter
mm_wait "Listing 101"
rows=$(mm_screen | grep -E '^x#x +\* +[0-9]+ ' | sed -E 's/^x#x +\* +([0-9]+) +QUENDRAVIK @ 55 ([^ ]+ [^ ]+).*/\1 \2/')
[ "$rows" = $'1 Listing 103\n2 ##Korla Conf\n3 Listing 101' ] || { mm_screen >&2; fail "MultiMail's letters: $rows"; }
# The corrected letter's text.
mm_keys Down Enter
mm_wait "Listing of conference 102. Corrected."
echo "PASS"
