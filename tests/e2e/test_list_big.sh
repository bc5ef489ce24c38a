#!/usr/bin/env bash
# kormail --list on a reply file of about 1 GB, in a packet and on its own, under an address
# space limit of 400 MB: it lists in little memory, and leaves no scratch file behind,
# neither when it ends, nor when its reader goes away, nor when a signal stops it while
# unzip unpacks.
source "$(dirname "$0")/lib.sh"

# The file is sparse, but the unpacked copy is real: about 2.2 GB are needed.
avail_kb=$(df -Pk "$E2E_DIR" | awk 'NR == 2 { print $4 }')
if [ "${avail_kb:-0}" -lt 2400000 ]; then
  echo "SKIP: $E2E_DIR has ${avail_kb:-0} KB free, 2.4 GB are needed"
  exit 77
fi
command -v zip >/dev/null && command -v unzip >/dev/null || { echo "SKIP: needs zip and unzip"; exit 77; }

cd "$E2E_DIR"
# Block 0, then 8 messages of 999999 blocks (the most a header can count), each text zeros
# but for a last byte.
blocks=999999
messages=8
printf '%-128s' 'Producer block' > ZRK.MSG
for i in $(seq 0 $((messages - 1))); do
  at=$((1 + i * blocks))
  printf '%-116s%-6s%-6s' " To and subject $i" "$blocks" "" |
    dd of=ZRK.MSG bs=128 seek="$at" conv=notrunc status=none
  printf 'x' | dd of=ZRK.MSG bs=1 seek=$(((at + blocks) * 128 - 1)) conv=notrunc status=none
done
size=$(stat -c %s ZRK.MSG)
[ "$size" -ge 1000000000 ] || fail "the reply file is only $size bytes"
zip -q -1 ZRK.REP ZRK.MSG
mkdir scratch

# list FILE: kormail --list FILE under the limit, scratch files in ./scratch
list() { (ulimit -v 400000; export TMPDIR="$E2E_DIR/scratch"; exec "$E2E_BIN" --list "$1"); }

for f in ZRK.MSG ZRK.REP; do
  out=$(list "$f" 2>err.txt) || fail "--list $f: exit $?: $(cat err.txt)"
  last=$(tail -n 1 <<<"$out")
  [ "$last" = "$messages messages in $f" ] || fail "--list $f ended with: $last"
  # (The headers' conference text is "To and", which their bytes 123-124 do not say.)
  grep -qF "#$messages  conference 8224 (header text: \"To and\")  body $((blocks * 128 - 128)) bytes" <<<"$out" ||
    fail "--list $f: $(head -n 6 <<<"$out")"
  [ -z "$(ls -A scratch)" ] || fail "left behind after --list $f: $(ls -A scratch)"
done

# A reader that is gone before the first line (a closed pipe): the program ends as a pipe's
# writer does, by SIGPIPE, and without leaving the scratch directory.
codes=$( (ulimit -v 400000; export TMPDIR="$E2E_DIR/scratch"; "$E2E_BIN" --list ZRK.REP 2>err.txt | true;
          echo "${PIPESTATUS[0]}") )
[ "$codes" = 141 ] || fail "--list into a closed pipe: exit $codes: $(cat err.txt)"
[ ! -s err.txt ] || fail "--list into a closed pipe said: $(cat err.txt)"
[ -z "$(ls -A scratch)" ] || fail "left behind after a closed pipe: $(ls -A scratch)"

# A signal while unzip unpacks: the program ends of it, and the scratch directory goes.
for sig in TERM HUP; do
  rm -f err.txt
  # (Not through list: $! must be the program itself.)
  (ulimit -v 400000; export TMPDIR="$E2E_DIR/scratch"; exec "$E2E_BIN" --list ZRK.REP) > /dev/null 2>err.txt &
  pid=$!
  e2e_until "no scratch directory appeared" sh -c 'ls scratch | grep -q kormail-list-'
  kill -s "$sig" "$pid"
  code=0
  wait "$pid" || code=$?
  [ "$code" -eq $((128 + $(kill -l "$sig"))) ] || fail "SIG$sig: exit $code: $(cat err.txt)"
  [ -z "$(ls -A scratch)" ] || fail "left behind after SIG$sig: $(ls -A scratch)"
done
echo "PASS"
