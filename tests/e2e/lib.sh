# Helpers for driving kormail in tmux. Source it; then call e2e_start.
# Every wait polls the captured screen with a generous timeout; nothing sleeps blindly.
set -euo pipefail

E2E_BIN=${1:?usage: test.sh KORMAIL_BINARY SOURCE_DIR}
E2E_SRC=${2:?usage: test.sh KORMAIL_BINARY SOURCE_DIR}
E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/kormail-e2e.XXXXXX")
# Named after the scratch directory, so it is unique even when a process id comes round again.
E2E_SOCK="kormail-e2e-${E2E_DIR##*.}"
E2E_TIMEOUT=${E2E_TIMEOUT:-30}
export LC_ALL=C.UTF-8
# The program's settings file (remembered addressing) lies in the scratch directory.
export XDG_CONFIG_HOME="$E2E_DIR/config"
export XDG_STATE_HOME="$E2E_DIR/state"

e2e_cleanup() {
  tmux -L "$E2E_SOCK" kill-server 2>/dev/null || true
  # The program may still be writing its emergency files: let it end first.
  local pid deadline=$((SECONDS + 10))
  pid=$(cat "$E2E_DIR/.pid" 2>/dev/null || true)
  while [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.05; done
  # Other sessions' programs may still be ending (a recovery copy being written): again
  # until they are done.
  until rm -rf "$E2E_DIR" 2>/dev/null || [ $SECONDS -ge $deadline ]; do sleep 0.1; done
  rm -rf "$E2E_DIR"
}
trap e2e_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "---- screen ----" >&2
  e2e_screen >&2 || true
  exit 1
}

# e2e_start [COLS ROWS [ARG...]]: runs kormail ARG... in $E2E_DIR; its process id lands in
# $E2E_DIR/.pid and its exit code in $E2E_DIR/.exit
e2e_start() {
  local cols=${1:-80} rows=${2:-25} args="" a
  shift $(($# < 2 ? $# : 2))
  for a in "$@"; do args+=" '${a//\'/\'\\\'\'}'"; done
  tmux -L "$E2E_SOCK" -f /dev/null new-session -d -x "$cols" -y "$rows" -s main \
    "cd '$E2E_DIR' && PATH='$PATH' sh -c 'echo \$\$ > .pid; exec \"\$0\" \"\$@\"' '$E2E_BIN'$args; echo \$? > '$E2E_DIR/.exit'; sleep 600"
  tmux -L "$E2E_SOCK" set-option -g default-terminal tmux-256color >/dev/null
  e2e_wait_file "$E2E_DIR/.pid"
}

# e2e_end_run: ends the tmux server and waits until the program has gone (or is a zombie
# nobody reaps); the next e2e_start runs on a server of its own, for a new server on the name
# of one that is still ending would fail to start
E2E_SOCK_BASE=$E2E_SOCK E2E_RUNS=0
e2e_end_run() {
  local pid
  pid=$(cat "$E2E_DIR/.pid" 2>/dev/null || true)
  tmux -L "$E2E_SOCK" kill-server 2>/dev/null || true
  [ -z "$pid" ] || e2e_until "the program did not end with its terminal" e2e_gone "$pid"
  rm -f "$E2E_DIR/.pid" "$E2E_DIR/.exit"
  E2E_RUNS=$((E2E_RUNS + 1))
  E2E_SOCK="$E2E_SOCK_BASE-$E2E_RUNS"
}

# e2e_start_shell: an interactive bash (prompt "shell> ") in the pane, the program's parent
# as a user's shell would be; the program is then started from it by typing.
e2e_start_shell() {
  tmux -L "$E2E_SOCK" -f /dev/null new-session -d -x 80 -y 25 -s main \
    "cd '$E2E_DIR' && env -u PROMPT_COMMAND PATH='$PATH' HOME='$E2E_DIR' PS1='shell> ' bash --norc --noprofile -i"
  tmux -L "$E2E_SOCK" set-option -g default-terminal tmux-256color >/dev/null
  e2e_wait "shell>"
}

# e2e_run_in_shell: types the command that runs the program in the foreground of the shell
# (e2e_start_shell) and waits for its process id
e2e_run_in_shell() {
  e2e_type "sh -c 'echo \$\$ > .pid; exec \"\$0\"' '$E2E_BIN'"
  e2e_keys Enter
  e2e_wait_file "$E2E_DIR/.pid"
}

# e2e_quit_untitled_in_shell: Alt-X, declines to save the untitled window, and expects the
# shell (e2e_run_in_shell) to report exit code 0
e2e_quit_untitled_in_shell() {
  e2e_keys M-x
  e2e_wait "Save untitled file?"
  e2e_keys n
  e2e_wait_gone "F10 Menu"
  e2e_type 'echo rc=$?'
  e2e_keys Enter
  e2e_wait "rc=0"
}

# e2e_gone PID: the process has ended (gone, or a zombie nobody has reaped yet)
e2e_gone() { ! kill -0 "$1" 2>/dev/null || grep -q '^State:.*Z' "/proc/$1/status" 2>/dev/null; }

# e2e_pid: the process id of the program
e2e_pid() { cat "$E2E_DIR/.pid"; }

e2e_screen() { tmux -L "$E2E_SOCK" capture-pane -p -t main; }

# e2e_keys KEY...: tmux key names (Enter, Escape, F1, S-Down, C-Insert, ...) or text with -l
e2e_keys() { tmux -L "$E2E_SOCK" send-keys -t main "$@"; }
e2e_type() { tmux -L "$E2E_SOCK" send-keys -t main -l -- "$1"; }

# e2e_until WHAT COMMAND...: polls COMMAND until it succeeds; fails with WHAT on time-out
e2e_until() {
  local what=$1 deadline=$((SECONDS + E2E_TIMEOUT))
  shift
  while [ $SECONDS -lt $deadline ]; do
    if "$@"; then return 0; fi
    sleep 0.05
  done
  fail "$what"
}

# (The screen is taken whole first: with pipefail, grep -q ending the pipe early would make
# the capture fail with SIGPIPE and the check read as false.)
e2e_shows() { grep -qF -- "$1" <<< "$(e2e_screen)"; }
e2e_lacks() { ! e2e_shows "$1"; }

# e2e_wait TEXT: waits until TEXT is on the screen
e2e_wait() { e2e_until "timed out waiting for: $1" e2e_shows "$1"; }
# e2e_wait_gone TEXT: waits until TEXT has left the screen
e2e_wait_gone() { e2e_until "timed out waiting for this to go: $1" e2e_lacks "$1"; }
# e2e_wait_exit: waits for the program to end and prints its exit code
e2e_wait_exit() {
  e2e_until "program did not end" test -s "$E2E_DIR/.exit"
  cat "$E2E_DIR/.exit"
}
# e2e_wait_file PATH: waits until the file exists and is not empty
e2e_wait_file() { e2e_until "file did not appear: $1" test -s "$1"; }

# e2e_cli_send DIR ARG...: kormail --send ARG... in $E2E_DIR/DIR with no terminal at all; its
# exit status in $status, its output in $out and $err (and in the files $E2E_DIR/out and err)
e2e_cli_send() {
  local dir=$1
  shift
  set +e
  (cd "$E2E_DIR/$dir" && env -u TERM "$E2E_BIN" --send "$@" < /dev/null > "$E2E_DIR/out" 2> "$E2E_DIR/err")
  status=$?
  set -e
  out=$(cat "$E2E_DIR/out")
  err=$(cat "$E2E_DIR/err")
}

# e2e_close_welcome: waits for the welcome dialog and closes it with Enter
e2e_close_welcome() {
  e2e_wait "Welcome to Korla Mail"
  e2e_keys Enter
  e2e_wait_gone "Welcome to Korla Mail"
}

# e2e_expect_exit_0: waits for the program to end and fails unless its exit code is 0
e2e_expect_exit_0() {
  local code
  code=$(e2e_wait_exit)
  [ "$code" = 0 ] || fail "exit code $code"
}

# e2e_file_new: opens a new, empty window (File / New)
e2e_file_new() {
  e2e_keys M-f
  e2e_wait "Change dir..."
  e2e_keys n
  e2e_wait "Untitled"
}

# e2e_new_window: closes the welcome dialog and opens a new, empty window (File / New)
e2e_new_window() {
  e2e_close_welcome
  e2e_file_new
}

# e2e_add_another OUTCOME [FILE]: after OK in "Where to send Message": when F9 asks about a
# listing of the same conference that is already queued, answers Add another, and OK to each
# warning that follows ("Send it all the same?": a line too wide, the same text queued). Waits
# until what the send ends with (OUTCOME, an extended regular expression such as
# "Added to|Unable to") shows, or FILE appears (a tool that hangs keeps the screen as it is);
# the caller then waits for what the send does.
e2e_add_another() {
  local outcome=$1 file=${2:-} before
  e2e_asked_or_done() {
    local screen
    screen=$(e2e_screen)
    grep -qF "is already queued as message" <<< "$screen" || grep -qF "Send it all the same?" <<< "$screen" ||
      grep -qE -- "$outcome" <<< "$screen" || { [ -n "$file" ] && [ -e "$file" ]; }
  }
  # A tool that hangs keeps the answered box drawn until the send ends.
  e2e_screen_changed() { [ "$(e2e_screen)" != "$before" ] || { [ -n "$file" ] && [ -e "$file" ]; }; }
  while :; do
    e2e_until "neither a question nor the end of the send came" e2e_asked_or_done
    if [ -n "$file" ] && [ -e "$file" ]; then break; fi  # the box may still be drawn
    before=$(e2e_screen)
    if grep -qF "is already queued as message" <<< "$before"; then e2e_keys M-a
    elif grep -qF "Send it all the same?" <<< "$before"; then e2e_keys Enter
    else break; fi
    e2e_until "the question stayed" e2e_screen_changed
  done
}

# The example listing, one line an element.
E2E_LISTING=("----" "123. GARDEN Garden Talk" "MODERATOR: Ann Example" "AT BBS: Example Board"
             "Entry Date: 03-15-95" "Tips on growing vegetables." "----")

# e2e_type_listing: types the example listing into the current window, Enter after each line
e2e_type_listing() {
  local line
  for line in "${E2E_LISTING[@]}"; do
    e2e_type "$line"
    e2e_keys Enter
  done
  e2e_wait "Tips on growing vegetables."
}

# e2e_f9_confirm [--no-wait]: F9 on the selection, then both dialogs confirmed as they open;
# waits until the second has gone, unless --no-wait (a tool that hangs keeps it drawn)
e2e_f9_confirm() {
  e2e_keys F9
  e2e_wait "Conference Details"
  e2e_keys Enter
  e2e_wait "Where to send Message"
  e2e_keys Enter
  [ "${1:-}" = --no-wait ] || e2e_wait_gone "Where to send Message"
}

# e2e_open_where_dialog: selects the listing typed last (e2e_type_listing, the cursor below
# it) from there up, F9, confirms "Conference Details" and waits for "Where to send Message"
e2e_open_where_dialog() {
  local _
  for _ in "${E2E_LISTING[@]}"; do e2e_keys S-Up; done
  e2e_keys F9
  e2e_wait "Conference Details"
  e2e_keys Enter
  e2e_wait "Where to send Message"
}

# e2e_quit_untitled: Alt-X, declines to save the untitled window, and expects exit code 0
e2e_quit_untitled() {
  e2e_keys M-x
  e2e_wait "Save untitled file?"
  e2e_keys n
  e2e_expect_exit_0
}

# e2e_send_typed_listing: selects the listing typed last (e2e_type_listing) from the end of
# the text up, then e2e_f9_confirm
e2e_send_typed_listing() {
  e2e_keys C-End
  local _
  for _ in "${E2E_LISTING[@]}"; do e2e_keys S-Up; done
  e2e_f9_confirm "$@"
}
