#!/usr/bin/env bash
# kormail --send ended by a signal while a tool runs: the tool is stopped (no orphan is left
# running), no scratch directory is left, the files are as they were, and the program ends of
# the signal as the shell expects.
source "$(dirname "$0")/lib.sh"

printf '%s\n' "${E2E_LISTING[@]}" > "$E2E_DIR/GARDEN.Kor"
sed 's/^123\./124./' "$E2E_DIR/GARDEN.Kor" > "$E2E_DIR/OTHER.Kor"
(cd "$E2E_DIR" && env -u TERM "$E2E_BIN" --send GARDEN.Kor > /dev/null) || fail "the first send failed"
rm "$E2E_DIR/ZRK.MSG"  # the next send has to unzip the packet's copy
cp "$E2E_DIR/ZRK.REP" "$E2E_DIR/rep.kept"
mkdir "$E2E_DIR/fake"
printf '#!/bin/sh\necho $$ > "%s/unzip.pid"\nexec sleep 600\n' "$E2E_DIR" > "$E2E_DIR/fake/unzip"
chmod +x "$E2E_DIR/fake/unzip"
for sig in TERM HUP INT; do
  rm -f "$E2E_DIR/unzip.pid"
  (cd "$E2E_DIR" && PATH="$E2E_DIR/fake:$PATH" exec "$E2E_BIN" --send OTHER.Kor) > /dev/null 2> "$E2E_DIR/err" &
  pid=$!
  e2e_until "unzip did not start" test -s "$E2E_DIR/unzip.pid"
  kill -s "$sig" "$pid"
  code=0
  wait "$pid" || code=$?
  [ "$code" -eq $((128 + $(kill -l "$sig"))) ] || fail "SIG$sig: exit $code: $(cat "$E2E_DIR/err")"
  tool=$(cat "$E2E_DIR/unzip.pid")
  e2e_until "SIG$sig: the unzip ($tool) was left running" e2e_gone "$tool"
  left=$(cd "$E2E_DIR" && ls -A | grep '^\.kormail-' | grep -v '^\.kormail\.lock$' || true)
  [ -z "$left" ] || fail "SIG$sig: left behind: $left"
  cmp -s "$E2E_DIR/ZRK.REP" "$E2E_DIR/rep.kept" || fail "SIG$sig: ZRK.REP changed"
  [ ! -e "$E2E_DIR/ZRK.MSG" ] || fail "SIG$sig: a ZRK.MSG was left"
done
echo "PASS"
