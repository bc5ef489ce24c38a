#!/usr/bin/env bash
# The command line: --help and --version print to stdout and exit 0 without a terminal, an
# unknown option exits 2 with a hint on stderr, and file names open in their own windows.
source "$(dirname "$0")/lib.sh"

# run ARG...: runs the program without a terminal; sets out, err and code
run() {
  set +e
  "$E2E_BIN" "$@" </dev/null >"$E2E_DIR/.out" 2>"$E2E_DIR/.err"
  code=$?
  set -e
  out=$(cat "$E2E_DIR/.out"); err=$(cat "$E2E_DIR/.err")
}

run --help
[ "$code" = 0 ] || fail "--help exit code $code"
[ -z "$err" ] || fail "--help wrote to stderr: $err"
for part in "Usage: kormail" "--version" "zip" "unzip" "PATH" "man kormail" "KORMAIL.HLP"; do
  grep -qF -- "$part" <<<"$out" || fail "--help lacks $part: $out"
done
# The manual named there is the one beside the built program.
grep -qF -- "$(dirname "$E2E_BIN")/KORMAIL.HLP" <<<"$out" || fail "--help names another manual: $out"

run --version
[ "$code" = 0 ] && [ -z "$err" ] || fail "--version: exit $code, stderr $err"
grep -qE '^kormail \(Korla Mail\) [0-9]' <<<"$out" || fail "--version printed: $out"

for bad in --bogus -x; do
  run "$bad" a.Kor
  [ "$code" = 2 ] || fail "$bad: exit code $code"
  [ -z "$out" ] || fail "$bad wrote to stdout: $out"
  [ "$(wc -l <<<"$err")" = 2 ] && grep -qF "kormail --help" <<<"$err" || fail "$bad: stderr $err"
done

# A write error on --help is reported, not hidden.
if [ -w /dev/full ]; then
  set +e; "$E2E_BIN" --help >/dev/full 2>/dev/null; code=$?; set -e
  [ "$code" != 0 ] || fail "--help to a full disk exited 0"
fi

# In a terminal: an existing file, a new one and a name after "--" that starts with "-".
printf 'alpha line\r\n' >"$E2E_DIR/a.Kor"
printf 'dash file\r\n' >"$E2E_DIR/-d.Kor"
e2e_start 80 25 a.Kor new.Kor -- -d.Kor
e2e_wait "Welcome to Korla Mail"
e2e_keys Enter
e2e_wait "$E2E_DIR/-d.Kor"
e2e_wait "dash file"
e2e_shows "$E2E_DIR/a.Kor" || fail "a.Kor has no window"
e2e_shows "$E2E_DIR/new.Kor" || fail "new.Kor has no window"
e2e_lacks "Error" || fail "an error box at start"
# The new file's window is made on F2 from what was typed in it.
e2e_keys F6
e2e_until "new.Kor not in front" sh -c "tmux -L '$E2E_SOCK' capture-pane -p -t main | grep -F 'new.Kor' | grep -qF '═'"
e2e_type "fresh"
e2e_wait "fresh"
e2e_keys F2
e2e_wait_file "$E2E_DIR/new.Kor"
[ "$(cat "$E2E_DIR/new.Kor")" = fresh ] || fail "new.Kor holds: $(cat "$E2E_DIR/new.Kor")"
e2e_keys M-x
e2e_expect_exit_0
echo "PASS"
