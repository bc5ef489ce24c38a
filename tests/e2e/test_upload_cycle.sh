#!/usr/bin/env bash
# Upload cycles as a moderator makes them: send, upload (ZRK.REP removed, ZRK.MSG left),
# send again and start a new packet (the old ZRK.MSG kept under its backup name byte for
# byte); then a send whose zip fails, and the next send that packs the kept message without
# a question; a failed pack beside the packet, an upload, and the send that keeps only the
# uploaded messages aside. A typed pi is refused first. Every send is confirmed on the status line,
# a failed one is not, and kormail --list shows what is queued.
source "$(dirname "$0")/lib.sh"

# A zip that fails while $E2E_DIR/.zipfail exists; the real one otherwise.
real_zip=$(command -v zip) || fail "zip is not installed"
mkdir "$E2E_DIR/bin"
printf '#!/bin/sh\nif [ -e "%s/.zipfail" ]; then echo "zip: simulated failure" >&2; exit 15; fi\nexec "%s" "$@"\n' \
  "$E2E_DIR" "$real_zip" > "$E2E_DIR/bin/zip"
chmod +x "$E2E_DIR/bin/zip"
PATH="$E2E_DIR/bin:$PATH"

# count_in FILE: the messages in a reply file or packet, as kormail --list counts them
count_in() { (cd "$E2E_DIR" && "$E2E_BIN" --list "$1") | tail -n 1 | cut -d' ' -f1; }

# Selects the whole listing again: down past its end, then Shift+Up over its seven lines.
select_listing() {
  for _ in 1 2 3 4 5 6 7 8 9; do e2e_keys Down; done
  for _ in 1 2 3 4 5 6 7; do e2e_keys S-Up; done
}

e2e_start 80 25
e2e_new_window
e2e_type_listing

# A typed pi is the QWK line end (0xE3): refused, naming the field; nothing is written and
# the selection is as it was, so F9 at once reads the same listing again.
select_listing
e2e_keys F9
e2e_wait "Conference Details"
e2e_keys Tab Tab
e2e_type "π"
e2e_keys Enter
e2e_wait "Where to send Message"
e2e_keys Enter
e2e_wait 'The field "Conference Name" holds the character'
e2e_shows "π (byte 0xE3)" || fail "the box does not show the character"
e2e_keys Enter
e2e_wait_gone "Conference Name"
[ ! -e "$E2E_DIR/ZRK.MSG" ] && [ ! -e "$E2E_DIR/ZRK.REP" ] || fail "a refused message was written"

# Cycle 1: the send is confirmed until the next key.
e2e_keys F9
e2e_wait "Conference Details"
e2e_shows "GARDEN" || fail "F9 again did not read the listing's header"
e2e_keys Enter
e2e_wait "Where to send Message"
e2e_keys Enter
e2e_wait_gone "Where to send Message"
e2e_wait "Added to ZRK.REP: 1 message queued"
e2e_lacks "F9 QWK" || fail "the notice stands in place of the key hints"
e2e_keys Left
e2e_wait_gone "Added to ZRK.REP"
e2e_wait "F9 QWK"
listed=$(cd "$E2E_DIR" && "$E2E_BIN" --list) || fail "kormail --list failed"
grep -qF "#1  conference 90  body 276 bytes" <<<"$listed" || fail "--list: $listed"
grep -qF "    Text:    #DBMAIL#KORMAIL# Upload to KORLA Conf List Database#DBC#1.0#APC#123" <<<"$listed" ||
  fail "--list first line: $listed"
grep -qxF "1 message in ZRK.REP" <<<"$listed" || fail "--list count: $listed"

# The upload: ZRK.REP goes, ZRK.MSG stays. Cycle 2 asks and starts a new packet.
rm "$E2E_DIR/ZRK.REP"
cp "$E2E_DIR/ZRK.MSG" "$E2E_DIR/uploaded.MSG"
select_listing
e2e_f9_confirm
e2e_wait "ZRK.MSG holds 1 message, but there is no packet ZRK.REP"
e2e_wait "Start a new packet"
e2e_shows "Add to them" || fail "no Add to them button"
e2e_keys Enter
e2e_wait "Added to ZRK.REP: 1 message queued"
[ "$(count_in ZRK.REP)" = 1 ] || fail "the new packet holds $(count_in ZRK.REP) messages"
cmp -s "$E2E_DIR/uploaded.MSG" "$E2E_DIR/ZRK.MSG.1" || fail "ZRK.MSG.1 is not the old ZRK.MSG byte for byte"

# Cycle 3, after another upload: zip fails. Nothing is confirmed; the message stays in
# ZRK.MSG (the old one went to ZRK.MSG.2).
rm "$E2E_DIR/ZRK.REP"
touch "$E2E_DIR/.zipfail"
select_listing
e2e_f9_confirm
e2e_wait "ZRK.MSG holds 1 message"
e2e_keys Enter
e2e_wait "Unable to write the packet ZRK (.REP)"
e2e_keys Enter
e2e_wait_gone "Unable to write the packet"
e2e_lacks "Added to" || fail "a failed pack was confirmed"
[ ! -e "$E2E_DIR/ZRK.REP" ] || fail "ZRK.REP appeared"
[ "$(count_in ZRK.MSG)" = 1 ] && [ "$(count_in ZRK.MSG.2)" = 1 ] || fail "ZRK.MSG or ZRK.MSG.2 lost its message"

# Cycle 4, zip back: the kept message never went into a packet, so it goes into the new
# one with the new message, without the left reply question; it is queued, so F9 asks
# whether to replace it, and Add another sends both.
rm "$E2E_DIR/.zipfail"
listed=$(cd "$E2E_DIR" && "$E2E_BIN" --list) || fail "kormail --list without a packet failed"
grep -qF "1 message in ZRK.MSG, not yet in a packet: #1" <<<"$listed" || fail "--list of the left file: $listed"
select_listing
e2e_f9_confirm
e2e_wait "already queued as message 1 of ZRK.MSG"
e2e_add_another "Added to"
e2e_wait "Added to ZRK.REP: 2 messages queued"
e2e_lacks "holds 1 message" || fail "asked about a message that was never packed"
[ "$(count_in ZRK.REP)" = 2 ] || fail "the packet holds $(count_in ZRK.REP) messages"
[ ! -e "$E2E_DIR/ZRK.MSG.3" ] || fail "a never packed message was moved aside"

# Cycle 5: zip fails beside the packet (the message is kept in ZRK.MSG only); then the
# packet is uploaded. Cycle 6 keeps the two uploaded messages in ZRK.MSG.3 and packs the
# kept one with the new one.
touch "$E2E_DIR/.zipfail"
select_listing
e2e_f9_confirm
e2e_add_another "Unable to"
e2e_wait "Unable to write the packet ZRK (.REP)"
e2e_keys Enter
e2e_wait_gone "Unable to write the packet"
[ "$(count_in ZRK.MSG)" = 3 ] && [ "$(count_in ZRK.REP)" = 2 ] || fail "the failed pack changed the counts"
rm "$E2E_DIR/.zipfail" "$E2E_DIR/ZRK.REP"
select_listing
e2e_f9_confirm
e2e_add_another "ZRK.MSG: 2 messages that went into a packet"  # the never packed one is queued
e2e_wait "ZRK.MSG: 2 messages that went into a packet"
e2e_shows "kept in ZRK.MSG.3; 1 message never packed" || fail "the box does not say where they went"
e2e_keys Enter
e2e_wait "Added to ZRK.REP: 2 messages queued"
[ "$(count_in ZRK.REP)" = 2 ] && [ "$(count_in ZRK.MSG.3)" = 2 ] || fail "ZRK.REP or ZRK.MSG.3 holds the wrong messages"

e2e_keys M-x
e2e_wait "Save untitled file?"
e2e_keys n
e2e_expect_exit_0
echo "PASS"
