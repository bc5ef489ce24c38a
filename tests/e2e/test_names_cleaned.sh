#!/usr/bin/env bash
# Names from outside reach the terminal cleaned: a file name holding a title change and a
# screen clear (ESC ] 0 ; ... BEL ESC [ 2 J) is printed with each control as '?', in the
# emergency save's message, in --send's and --list's errors, in a bad option's and in what
# --list prints.
source "$(dirname "$0")/lib.sh"

name=$'evil\e]0;owned\a\e[2J.txt'
shown='evil?]0;owned??[2J.txt'
# raw FILE WHAT: FILE holds no ESC and no BEL
raw() { ! LC_ALL=C grep -q $'[\e\a]' "$1" || fail "$2 printed control bytes: $(od -c "$1" | head -5)"; }

# The emergency save on a termination: the program's standard error into a file.
printf 'text\n' > "$E2E_DIR/$name"
printf '%s' "$name" > "$E2E_DIR/.name"
cat > "$E2E_DIR/run.sh" <<RUN
echo \$\$ > .pid
exec '$E2E_BIN' "\$(cat .name)" 2> err
RUN
tmux -L "$E2E_SOCK" -f /dev/null new-session -d -x 80 -y 25 -s main \
  "cd '$E2E_DIR' && PATH='$PATH' sh run.sh; echo \$? > '$E2E_DIR/.exit'; sleep 600"
tmux -L "$E2E_SOCK" set-option -g default-terminal tmux-256color >/dev/null
e2e_wait_file "$E2E_DIR/.pid"
e2e_close_welcome
e2e_wait "owned"
e2e_type "more "
e2e_wait "more text"
kill -TERM "$(e2e_pid)"
e2e_until "the program did not end" test -s "$E2E_DIR/.exit"
[ -s "$E2E_DIR/$name.save" ] || fail "no emergency save: $(ls "$E2E_DIR")"
raw "$E2E_DIR/err" "the emergency message"
grep -qF "unsaved text written to $E2E_DIR/$shown.save" "$E2E_DIR/err" || fail "message: $(cat "$E2E_DIR/err")"

# Errors on standard error.
cd "$E2E_DIR"
check() {  # check WHAT EXPECTED COMMAND...: stderr of COMMAND holds EXPECTED and no control byte
  local what=$1 expected=$2
  shift 2
  "$@" < /dev/null > out 2> err2 && fail "$what succeeded"
  raw err2 "$what"
  grep -qF -- "$expected" err2 || fail "$what: $(cat err2)"
}
check "--send of a missing file" "cannot read missing-$shown" env -u TERM "$E2E_BIN" --send "missing-$name"
mkdir "dir-$name"
check "--send of a directory" "dir-$shown is not a regular file" env -u TERM "$E2E_BIN" --send "dir-$name"
check "--list of a missing file" "missing-$shown" "$E2E_BIN" --list "missing-$name"
check "a bad option" "--x?[2J" "$E2E_BIN" $'--x\e[2J'

# --list names the file it listed on standard output.
printf '%s\n' "${E2E_LISTING[@]}" > GARDEN.Kor
env -u TERM "$E2E_BIN" --send GARDEN.Kor < /dev/null > /dev/null || fail "the send for --list"
cp ZRK.MSG "$name.MSG"
"$E2E_BIN" --list "$name.MSG" > out 2>&1 || fail "--list: $(cat out)"
raw out "--list"
grep -qF "1 message in $shown.MSG" out || fail "--list: $(cat out)"
echo "PASS"
