#!/usr/bin/env bash
# kormail --send under a file-size limit (ulimit -f): the write that does not fit fails
# with the refusal the screen shows, exit status 1, and the reply file is as it was, with
# no pack record left of it; the program is not killed by SIGXFSZ.
source "$(dirname "$0")/lib.sh"

{ printf '%s\n' "${E2E_LISTING[@]:0:5}"; head -c 3000 /dev/zero | tr '\0' 'x'; printf '\n%s\n' "${E2E_LISTING[@]:5}"; } \
  > "$E2E_DIR/BIG.Kor"
set +e
(cd "$E2E_DIR" && ulimit -f 1 && exec env -u TERM "$E2E_BIN" --send BIG.Kor < /dev/null > out 2> err)
status=$?
set -e
err=$(cat "$E2E_DIR/err")
[ "$status" = 1 ] || fail "exit status $status (stderr: $err)"
grep -q "cannot write ZRK.MSG: File too large" <<< "$err" || fail "stderr: $err"
grep -q "it can be sent again" <<< "$err" || fail "stderr: $err"
[ ! -s "$E2E_DIR/ZRK.MSG" ] || fail "ZRK.MSG holds $(stat -c %s "$E2E_DIR/ZRK.MSG") bytes"
[ ! -e "$E2E_DIR/ZRK.REP" ] || fail "a packet was made"
[ ! -e "$E2E_DIR/ZRK.PKD" ] || fail "a pack record was left: $(cat "$E2E_DIR/ZRK.PKD")"
echo "PASS"
