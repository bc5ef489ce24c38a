#!/usr/bin/env bash
# Remembered addressing: what is confirmed in "Where to send Message" is what the next run's
# dialog starts from; a damaged settings file gives a notice and the built-in values.
source "$(dirname "$0")/lib.sh"

settings="$XDG_CONFIG_HOME/kormail/settings"
restart() {
  e2e_end_run
  e2e_start 80 25
}
open_send_dialog() {
  e2e_new_window
  e2e_type_listing
  e2e_open_where_dialog
}

# First run: no file, the built-in addressing; change it and send.
e2e_start 80 25
open_send_dialog
e2e_wait "(•) Directly to QUENDRAVIK BBS"
e2e_wait "[X] Public Message"
[ ! -e "$settings" ] || fail "a settings file exists before anything was confirmed"
e2e_keys M-h; e2e_type "OWLBBS"
e2e_keys M-t; e2e_type "5551234567"
e2e_keys M-n; e2e_type "42"
e2e_keys M-p
e2e_keys M-s; e2e_keys Right
e2e_wait "(•) Home BBS (on KORLA)"
e2e_wait "[ ] Public Message"
e2e_keys Enter
e2e_wait "Added to ZRK.REP: 1 message queued"
e2e_quit_untitled
for line in send-where=home home-bbs=OWLBBS "telephone=555 123-4567" qwk-name=ZRK conference=42 public=no; do
  grep -qxF "$line" "$settings" || fail "settings file lacks '$line': $(cat "$settings")"
done
# The listing names its moderator, so the user id is not kept.
! grep -q '^user-id=' "$settings" || fail "the moderator's name was kept as the user id"
# Only the file itself is left behind: the temporary file was renamed.
[ "$(ls -A "$XDG_CONFIG_HOME/kormail")" = settings ] || fail "left in the settings directory: $(ls -A "$XDG_CONFIG_HOME/kormail")"

# Second run: the dialog starts from them.
restart
open_send_dialog
e2e_wait "(•) Home BBS (on KORLA)"
e2e_wait "Home BBS:       OWLBBS"
e2e_wait "BBS Telephone:  555 123-4567"
e2e_wait "BBS CoNference #:   42"
e2e_wait "[ ] Public Message"
e2e_keys Escape
e2e_wait_gone "Where to send Message"
e2e_quit_untitled

# A damaged file: the notice names the fault, the built-in values stand, and a send works.
printf 'home-bbs=OWLBBS\nconference=99999\n' > "$settings"
restart
e2e_close_welcome
e2e_wait "The settings file is damaged"
e2e_wait "conference is not a number"
e2e_keys Enter
e2e_wait_gone "The settings file is damaged"
e2e_file_new
e2e_type_listing
e2e_open_where_dialog
e2e_wait "Home BBS:       ZRK "
e2e_wait "BBS CoNference #:   90"
e2e_keys Enter
e2e_add_another "Added to"
e2e_wait "Added to ZRK.REP: 2 messages queued"
e2e_quit_untitled
grep -qxF "conference=90" "$settings" || fail "the confirmed addressing did not replace the damaged file"
grep -qxF "conference=99999" "$settings.damaged" || fail "the damaged file was not kept aside"

# A key given twice: the later line counts, the notice names both lines, and each line of
# it stays whole in the box (the file's name on a row of its own).
printf 'home-bbs=OWLBBS\nconference=12\nqwk-name=ZRK\nconference=91\n' > "$settings"
restart
e2e_close_welcome
e2e_wait "A setting is given twice:"
box_rows() { e2e_screen | awk -F'║' 'NF >= 3 { t = $2; gsub(/^ +| +$/, "", t); if (t != "") print t }'; }
want=$(printf '%s\n' "A setting is given twice:" "$settings" "conference: lines 2 and 4; line 4 counts.")
e2e_until "the notice is not three whole rows: $(box_rows)" test "$(box_rows | head -3)" = "$want"
e2e_keys Enter
e2e_wait_gone "A setting is given twice"
e2e_file_new
e2e_type_listing
e2e_open_where_dialog
e2e_wait "BBS CoNference #:   91"
e2e_wait "Home BBS:       OWLBBS"
e2e_keys Escape
e2e_wait_gone "Where to send Message"
e2e_quit_untitled
echo "PASS"
