#!/usr/bin/env bash
# A corrected listing: F9 on a listing whose conference is already queued asks first.
# Replace it leaves one message for the conference, the corrected one; Cancel writes nothing;
# Add another queues a second one.
source "$(dirname "$0")/lib.sh"

walk() { python3 "$E2E_SRC/tests/e2e/qwk_walk.py" walk "$1"; }
packed() { unzip -p "$E2E_DIR/ZRK.REP" ZRK.MSG; }
# Selects the whole listing (the cursor anywhere in the window) and runs F9 to the question
# or to the end of the send.
send_listing() {
  e2e_keys C-PgDn
  e2e_open_where_dialog
  e2e_keys Enter
  e2e_wait_gone "Where to send Message"
}

e2e_start 80 25
e2e_new_window
e2e_type_listing
send_listing
e2e_wait "Added to ZRK.REP: 1 message queued"

# The corrected listing: its body line changes.
e2e_keys C-PgDn Up Up End
e2e_type " Corrected."
e2e_wait "Tips on growing vegetables. Corrected."
send_listing
e2e_wait "Conference 123 is already queued as message 1 of ZRK.REP:"
e2e_wait "##Korla Conf List Update"
e2e_wait "MODERATOR: Ann Example"  # the first line of the queued listing
e2e_wait "Add another: both are sent."
e2e_keys Enter  # Replace it
e2e_wait "Replaced in ZRK.REP: 1 message queued"
packed > "$E2E_DIR/one.msg"
[ "$(walk "$E2E_DIR/one.msg" | awk '{print $1, $NF}')" = "1 123" ] || fail "after Replace: $(walk "$E2E_DIR/one.msg")"
grep -qF "Tips on growing vegetables. Corrected." "$E2E_DIR/one.msg" || fail "the packet does not hold the corrected listing"
cmp -s "$E2E_DIR/one.msg" "$E2E_DIR/ZRK.MSG" || fail "ZRK.MSG and the packet's copy differ"

# Cancel: nothing is written.
before=$(md5sum < "$E2E_DIR/ZRK.REP"); before_msg=$(md5sum < "$E2E_DIR/ZRK.MSG")
send_listing
e2e_wait "is already queued as message 1 of ZRK.REP"
e2e_keys Escape
e2e_wait_gone "is already queued"
[ "$(md5sum < "$E2E_DIR/ZRK.REP")" = "$before" ] || fail "Cancel changed the packet"
[ "$(md5sum < "$E2E_DIR/ZRK.MSG")" = "$before_msg" ] || fail "Cancel changed the reply file"

# Add another: as before the question existed.
send_listing
e2e_wait "is already queued as message 1 of ZRK.REP"
e2e_keys M-a
e2e_wait "drops a repeat as a duplicate"  # the same text as the queued one
e2e_keys Enter  # OK: sent all the same
e2e_wait "Added to ZRK.REP: 2 messages queued"
packed > "$E2E_DIR/two.msg"
[ "$(walk "$E2E_DIR/two.msg" | awk '{print $1, $NF}' | tr '\n' ' ')" = "1 123 2 123 " ] || fail "after Add another: $(walk "$E2E_DIR/two.msg")"

e2e_quit_untitled
echo "PASS"
