#!/usr/bin/env bash
# Without a terminal the program says why on stderr and ends non-zero.
source "$(dirname "$0")/lib.sh"

set +e
err=$("$E2E_BIN" </dev/null 2>&1 >/dev/null)
code=$?
set -e
[ "$code" -ne 0 ] || fail "exit code 0 without a terminal"
echo "$err" | grep -q "not a terminal" || fail "no clear message: $err"
echo "PASS"
