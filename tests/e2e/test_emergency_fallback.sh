#!/usr/bin/env bash
# Run as an unprivileged user in a directory it cannot write to, the program's emergency
# save goes to the state directory (~/.local/state/kormail/), else to $HOME, else to a
# private directory under /tmp, and each saved file is named on stderr once the terminal is
# back: after a SIGTERM and a SIGHUP (the event loop's way) and a SIGSEGV (the fault
# handler's way).
source "$(dirname "$0")/lib.sh"

[ "$(id -u)" = 0 ] || { echo "SKIP: needs root to run the program as another user"; exit 77; }
command -v setpriv >/dev/null || { echo "SKIP: needs setpriv"; exit 77; }
user=$(id -u nobody 2>/dev/null) || { echo "SKIP: no user nobody"; exit 77; }
group=$(id -g nobody)
# The user must reach the program.
setpriv --reuid="$user" --regid="$group" --clear-groups test -x "$E2E_BIN" ||
  { echo "SKIP: $E2E_BIN is out of reach of user nobody"; exit 77; }

chmod 711 "$E2E_DIR"
mkdir "$E2E_DIR/ro" "$E2E_DIR/home"
printf 'old listing\r\n' > "$E2E_DIR/ro/LIST.KOR"
chmod 666 "$E2E_DIR/ro/LIST.KOR"
chmod 755 "$E2E_DIR/ro"
chown "$user:$group" "$E2E_DIR/home"
chmod 700 "$E2E_DIR/home"

# run: starts the program as nobody on ro/LIST.KOR, stderr into err.txt, and types into it.
run() {
  rm -f "$E2E_DIR/.pid" "$E2E_DIR/err.txt" "$E2E_DIR/.exit"
  local cmd="cd '$E2E_DIR/ro' && sh -c 'echo \$\$ > ../.pid; exec setpriv --reuid=$user --regid=$group --clear-groups env -u XDG_STATE_HOME HOME=\"\$0\" PATH=\"\$1\" \"\$2\" LIST.KOR' '$E2E_DIR/home' '$PATH' '$E2E_BIN' 2>'$E2E_DIR/err.txt'; echo \$? > '$E2E_DIR/.exit'; sleep 600"
  # The pane of the run before is started afresh, in the same server.
  if tmux -L "$E2E_SOCK" has-session -t main 2>/dev/null; then
    tmux -L "$E2E_SOCK" respawn-pane -k -t main "$cmd"
  else
    tmux -L "$E2E_SOCK" -f /dev/null new-session -d -x 80 -y 25 -s main "$cmd"
    tmux -L "$E2E_SOCK" set-option -g default-terminal tmux-256color >/dev/null
  fi
  e2e_wait_file "$E2E_DIR/.pid"
  e2e_close_welcome
  e2e_wait "old listing"
  e2e_type "$1 "
  e2e_wait "$1 old listing"
}

# check FILE TEXT: FILE holds TEXT, and stderr names it
check() {
  local code
  code=$(e2e_wait_exit)
  [ "$code" != 0 ] || fail "the program ended with 0"
  [ -f "$1" ] || fail "no emergency file $1; found: $(find "$E2E_DIR" -name '*.save*'); stderr: $(cat "$E2E_DIR/err.txt")"
  grep -qF "$2 old listing" "$1" || fail "$1 lacks the text: $(cat "$1")"
  grep -qxF "kormail: unsaved text written to $1" "$E2E_DIR/err.txt" ||
    fail "stderr does not name $1: $(cat "$E2E_DIR/err.txt")"
  [ "$(stat -c %u "$1")" = "$user" ] || fail "$1 is not the user's"
}

run "first"
kill -TERM "$(e2e_pid)"
check "$E2E_DIR/home/.local/state/kormail/LIST.KOR.save" "first"
[ ! -e "$E2E_DIR/ro/LIST.KOR.save" ] || fail "a save in the unwritable directory"

# The state directory cannot be made: $HOME takes it.
rm -rf "$E2E_DIR/home/.local"
setpriv --reuid="$user" --regid="$group" --clear-groups sh -c "echo x > '$E2E_DIR/home/.local'"
run "second"
kill -SEGV "$(e2e_pid)"
check "$E2E_DIR/home/LIST.KOR.save" "second"

# Nor $HOME (another's, not writable): a private directory under /tmp, made for it.
chown root "$E2E_DIR/home"
chmod 755 "$E2E_DIR/home"
run "third"
pid=$(e2e_pid)
kill -HUP "$pid"
private="/tmp/kormail-$user-$pid-0"
trap 'rm -rf "$private"; e2e_cleanup' EXIT
check "$private/LIST.KOR.save" "third"
[ "$(stat -c %a:%u "$private")" = "700:$user" ] || fail "$private is $(stat -c %a:%u "$private")"
echo "PASS"
