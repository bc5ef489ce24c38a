#!/usr/bin/env bash
# The packet's folder: the setting packet-dir names MultiMail's reply folder, board-packet the
# board's packet in MultiMail's download folder (whose conference names the dialog shows);
# F9 puts the packet there as zrk.rep (the name MultiMail looks for), nothing in the start
# directory; the
# setting survives the rewrite of the settings file; the queue window and --list read it
# there; --packet-dir on the command line wins over the setting, for --list and --send; a
# folder that is not there is refused. MultiMail then finds the reply (skipped without it).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/multimail_lib.sh"

home="$E2E_DIR/home" up="$E2E_DIR/home/mmail/up" down="$E2E_DIR/home/mmail/down"
mkdir -p "$up" "$down" "$E2E_DIR/other" "$XDG_CONFIG_HOME/kormail"
make_board_qwk
mv "$E2E_DIR/ZRK.QWK" "$down/ZRK.QWK"
printf 'packet-dir=%s\nboard-packet=%s\n' "$up" "$down/ZRK.QWK" > "$XDG_CONFIG_HOME/kormail/settings"

e2e_start 80 25
e2e_new_window
e2e_type_listing
e2e_keys C-End
e2e_open_where_dialog
e2e_wait "= KORLA CONF LIST"
e2e_keys Enter
e2e_wait "Added to zrk.rep: 1 message queued"
[ -f "$up/zrk.rep" ] || fail "no zrk.rep in the packet folder: $(ls -A "$up")"
[ -z "$(ls "$E2E_DIR" | grep -i '\.rep$\|\.msg$')" ] || fail "packet files in the start directory: $(ls "$E2E_DIR")"
grep -qxF "packet-dir=$up" "$XDG_CONFIG_HOME/kormail/settings" &&
  grep -qxF "board-packet=$down/ZRK.QWK" "$XDG_CONFIG_HOME/kormail/settings" || fail "the setting was lost: $(cat "$XDG_CONFIG_HOME/kormail/settings")"
grep -q '^conference=90$' "$XDG_CONFIG_HOME/kormail/settings" || fail "the addressing was not remembered beside it"
e2e_keys M-l
e2e_wait "Show queue"
e2e_keys u
e2e_wait "Queue: zrk.rep in $up"
e2e_wait "1 message in zrk.rep"
e2e_wait "90 KORLA CONF "
e2e_keys Escape
e2e_quit_untitled

listed=$(cd "$E2E_DIR" && "$E2E_BIN" --list)
[ "$(tail -n 1 <<< "$listed")" = "1 message in zrk.rep" ] || fail "--list with the setting: $listed"
grep -q '^#1  conference 90 (KORLA CONF LIST)  body' <<< "$listed" || fail "--list names: $listed"
# The option wins: an empty folder has no packet.
if out=$(cd "$E2E_DIR" && "$E2E_BIN" --list --packet-dir=other 2>&1); then fail "--list in other: $out"; fi
grep -q "ZRK.REP: no such file" <<< "$out" || fail "--list in other: $out"
printf '%s\n' "${E2E_LISTING[@]}" > "$E2E_DIR/garden.kor"
(cd "$E2E_DIR" && "$E2E_BIN" --send garden.kor --packet-dir other --add > "$E2E_DIR/sent.txt") || fail "--send --packet-dir: $(cat "$E2E_DIR/sent.txt")"
[ -f "$E2E_DIR/other/zrk.rep" ] || fail "--send --packet-dir did not write other/zrk.rep: $(ls -A "$E2E_DIR/other")"
[ "$(cd "$E2E_DIR" && "$E2E_BIN" --packet-d other --list | tail -n 1)" = "1 message in zrk.rep" ] || fail "--packet-d other --list"
if out=$(cd "$E2E_DIR" && "$E2E_BIN" --packet-dir=missing 2>&1); then fail "a missing folder was taken"; fi
grep -qF "kormail: --packet-dir: the packet folder $E2E_DIR/missing: No such file or directory" <<< "$out" || fail "missing folder: $out"

command -v mm >/dev/null || { echo "PASS (MultiMail not installed: its reading skipped)"; exit 0; }
mm_open_replies "$home" "$down/ZRK.QWK"
mm_keys Enter
mm_wait "REPLY +Letters written by you +1 "
echo "PASS"
