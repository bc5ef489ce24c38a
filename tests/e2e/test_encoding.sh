#!/usr/bin/env bash
# Under a UTF-8 locale: a UTF-8 listing shows as written and goes into the packet as CP437,
# names with accents are typed and made in UTF-8, a typed character CP437 lacks is refused
# with a word, a file with an emoji is asked about, and --list prints UTF-8.
source "$(dirname "$0")/lib.sh"

# saved_is FILE BYTES...: waits until FILE holds exactly the printf of BYTES
saved_is() {
  local file=$1 want
  want=$(printf -- "$2" | od -An -tx1)
  e2e_until "$file holds $(od -An -tx1 "$file" 2>/dev/null | head -2), expected $want" \
    sh -c "[ \"\$(od -An -tx1 '$file' 2>/dev/null)\" = '$want' ]"
}

listing='----\n123. CAFE Caf\303\251 Talk\nMODERATOR: Zo\303\253 Bront\303\253\nAT BBS: M\303\274ller Board\nEntry Date: 03-15-95\n\342\224\200\342\224\200 \302\275 cup each\n----\n'
printf -- "$listing" > "$E2E_DIR/cafe.Kor"
printf 'inside \303\234bersicht\n' > "$E2E_DIR/Caf$(printf '\303\251')-$(printf '\303\234')bersicht.Kor"

e2e_start 80 25 cafe.Kor
e2e_close_welcome
e2e_wait "123. CAFE Café Talk"
e2e_shows "MODERATOR: Zoë Brontë" || fail "the moderator's name is not shown as written"
e2e_shows "── ½ cup each" || fail "the line drawing and the half are not shown as written"
e2e_shows "cafe.Kor (UTF-8)" || fail "the window does not say it holds UTF-8"

# A euro sign typed at the top is refused with a word; nothing changes.
e2e_keys C-PageUp
e2e_type "€"
e2e_wait "Not entered: U+20AC has no form in code page 437"
e2e_keys Right
e2e_wait_gone "Not entered"
e2e_keys F2
saved_is "$E2E_DIR/cafe.Kor" "$listing"

# F9 on the whole listing: the packet holds the CP437 bytes.
e2e_keys C-PageUp
for _ in 1 2 3 4 5 6 7; do e2e_keys S-Down; done
e2e_keys F9
e2e_wait "Conference Details"
e2e_wait "Café Talk"
e2e_keys Enter
e2e_wait "Where to send Message"
e2e_keys Enter
e2e_wait "Added to ZRK.REP"
# hex BYTES...: the printf of BYTES as hex digits, as the packet is compared
hex() { printf -- "$1" | od -An -tx1 | tr -d ' \n'; }
msg=$(unzip -p "$E2E_DIR/ZRK.REP" ZRK.MSG | od -An -tx1 | tr -d ' \n')
[[ $msg == *$(hex 'Caf\202 Talk')* ]] || fail "the conference name is not CP437 in ZRK.MSG"
[[ $msg == *$(hex 'Zo\211 Bront\211')* ]] || fail "the moderator is not CP437 in ZRK.MSG"
[[ $msg == *$(hex '\304\304 \253 cup each')* ]] || fail "the body is not CP437 in ZRK.MSG"
[[ $msg != *c3a9* && $msg != *c3ab* ]] || fail "UTF-8 bytes went into ZRK.MSG"
listed=$(cd "$E2E_DIR" && "$E2E_BIN" --list) || fail "kormail --list failed"
grep -qF "From:    Zo"$'\xc3\xab'" Bront"$'\xc3\xab' <<< "$listed" || fail "--list does not print UTF-8: $listed"
listed=$(cd "$E2E_DIR" && LC_ALL=C "$E2E_BIN" --list) || fail "kormail --list failed"
grep -qF "From:    Zo? Bront?" <<< "$listed" || fail "--list under the C locale: $listed"

# Open by a typed name with accents: it reaches the system as UTF-8.
e2e_keys F3
e2e_wait "Open file"
e2e_wait "Café-Übersicht"
e2e_type "Café-Übersicht.Kor"
e2e_keys Enter
e2e_wait "inside Übersicht"
e2e_shows "Café-Übersicht.Kor (UTF-8)" || fail "the title does not show the name"

# Save as a name with accents makes a UTF-8 name.
e2e_keys F10
e2e_keys f
e2e_wait "Save as"
e2e_keys a
e2e_wait "Save file as"
e2e_type "Résumé.Kor"
e2e_keys Enter
e2e_wait "Résumé.Kor (UTF-8)"
saved_is "$E2E_DIR/R$(printf '\303\251')sum$(printf '\303\251').Kor" 'inside \303\234bersicht\n'
ls "$E2E_DIR" | grep -q $'R\x82sum' && fail "a CP437 name was made"

# A file with an emoji: the question before the window opens; Cancel opens nothing.
printf 'smile \360\237\230\200 and \342\202\254\n' > "$E2E_DIR/emoji.Kor"
e2e_keys F3
e2e_wait "Open file"
e2e_type "emoji.Kor"
e2e_keys Enter
e2e_wait "emoji.Kor holds 2 characters"
e2e_shows "U+1F600 at line 1, column 7" || fail "the first lacking character's place is not told"
e2e_keys Escape
e2e_wait_gone "emoji.Kor holds"
e2e_lacks "emoji.Kor" || fail "a cancelled file opened"
e2e_keys F3
e2e_wait "Open file"
e2e_type "emoji.Kor"
e2e_keys Enter
e2e_wait "emoji.Kor holds"
e2e_keys Enter
e2e_wait "smile ? and ?"

e2e_keys M-x
e2e_expect_exit_0
echo "PASS"
