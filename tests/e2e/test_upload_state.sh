#!/usr/bin/env bash
# What the send knows and refuses on the screen: a reply file from elsewhere is asked about
# with Cancel as the default, so Enter writes nothing; two packets whose names differ only in
# case are refused; a send waits, in a box with Cancel, while another copy holds the
# directory's lock; a linked ZRK.REP stays a link and its target takes the message.
source "$(dirname "$0")/lib.sh"

count_in() { (cd "$E2E_DIR" && "$E2E_BIN" --list "$1") | tail -n 1 | cut -d' ' -f1; }
select_listing() {
  for _ in 1 2 3 4 5 6 7 8 9; do e2e_keys Down; done
  for _ in 1 2 3 4 5 6 7; do e2e_keys S-Up; done
}
# hold_lock / release_lock: another copy's lock on the directory, held by a subshell.
hold_lock() {
  rm -f "$E2E_DIR/.held" "$E2E_DIR/.release"
  (exec 9>"$E2E_DIR/.kormail.lock" && flock 9 && touch "$E2E_DIR/.held" &&
    while [ -d "$E2E_DIR" ] && [ ! -e "$E2E_DIR/.release" ]; do sleep 0.05; done) >/dev/null 2>&1 &
  e2e_until "the lock was not taken" test -e "$E2E_DIR/.held"
}
release_lock() { touch "$E2E_DIR/.release"; wait; }

e2e_start 80 25
e2e_new_window
e2e_type_listing
select_listing
e2e_f9_confirm
e2e_wait "Added to ZRK.REP: 1 message queued"
e2e_keys Left

# A reply file from elsewhere: no packet and no record of ours. Enter is Cancel.
rm "$E2E_DIR/ZRK.REP" "$E2E_DIR/ZRK.PKD"
cp "$E2E_DIR/ZRK.MSG" "$E2E_DIR/foreign.MSG"
select_listing
e2e_f9_confirm
e2e_wait "Nothing shows that they ever went into a packet"
e2e_keys Enter
e2e_wait_gone "Nothing shows that"
[ ! -e "$E2E_DIR/ZRK.REP" ] && [ ! -e "$E2E_DIR/ZRK.MSG.1" ] || fail "Enter wrote something"
cmp -s "$E2E_DIR/ZRK.MSG" "$E2E_DIR/foreign.MSG" || fail "Enter changed ZRK.MSG"
select_listing
e2e_f9_confirm
e2e_wait "Nothing shows that they ever went into a packet"
e2e_keys M-a
e2e_wait "Added to ZRK.REP: 2 messages queued"
e2e_keys Left

# Case twins: refused before anything is written, naming both.
cp "$E2E_DIR/ZRK.REP" "$E2E_DIR/zrk.rep"
cp "$E2E_DIR/ZRK.MSG" "$E2E_DIR/msg.before"
select_listing
e2e_f9_confirm
e2e_add_another "ZRK.REP and zrk.rep differ only in"
e2e_wait "ZRK.REP and zrk.rep differ only in"
e2e_keys Enter
e2e_wait_gone "ZRK.REP and zrk.rep differ"
cmp -s "$E2E_DIR/ZRK.REP" "$E2E_DIR/zrk.rep" && cmp -s "$E2E_DIR/ZRK.MSG" "$E2E_DIR/msg.before" ||
  fail "a refused send changed a file"
rm "$E2E_DIR/zrk.rep"

# Another copy is sending: the box waits; once the lock is free the send goes on.
hold_lock
select_listing
e2e_f9_confirm
e2e_add_another "Another copy of Korla Mail is"
e2e_wait "Another copy of Korla Mail is"
e2e_shows "Cancel" || fail "the box offers no Cancel"
[ "$(count_in ZRK.REP)" = 2 ] || fail "a waiting send wrote"
release_lock
e2e_wait "Added to ZRK.REP: 3 messages queued"
e2e_lacks "Another copy" || fail "the box stayed"
e2e_keys Left
# ... or the user gives up: nothing is written and nothing more is said.
hold_lock
select_listing
e2e_f9_confirm
e2e_add_another "Another copy of Korla Mail is"
e2e_wait "Another copy of Korla Mail is"
e2e_keys Escape
e2e_wait_gone "Another copy of Korla Mail"
e2e_lacks "Error" || fail "a cancelled wait was reported as an error"
release_lock
[ "$(count_in ZRK.REP)" = 3 ] || fail "a cancelled send wrote"

# A linked packet: the target takes the message and the link stays.
mkdir "$E2E_DIR/up"
mv "$E2E_DIR/ZRK.REP" "$E2E_DIR/up/ZRK.REP"
ln -s up/ZRK.REP "$E2E_DIR/ZRK.REP"
select_listing
e2e_f9_confirm
e2e_add_another "Added to ZRK.REP: 4 messages queued"
e2e_wait "Added to ZRK.REP: 4 messages queued"
[ -L "$E2E_DIR/ZRK.REP" ] || fail "ZRK.REP is no longer a link"
[ "$(count_in up/ZRK.REP)" = 4 ] || fail "the link's target holds $(count_in up/ZRK.REP) messages"

e2e_keys M-x
e2e_wait "Save untitled file?"
e2e_keys n
e2e_expect_exit_0
echo "PASS"
