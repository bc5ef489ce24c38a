#!/usr/bin/env bash
# The real program on a reply file torn by a kill and on a packet holding a link: --send puts
# the torn end aside, says so and queues the message; a link member is refused by --send
# and --list in the same words, and nothing is unpacked.
source "$(dirname "$0")/lib.sh"

printf '%s\n' "${E2E_LISTING[@]}" > "$E2E_DIR/GARDEN.Kor"
mkdir "$E2E_DIR/torn" "$E2E_DIR/link"
run() {  # run DIR ARG...: status in $status, output in $out and $err
  local dir=$1
  shift
  set +e
  (cd "$E2E_DIR/$dir" && env -u TERM "$E2E_BIN" "$@" < /dev/null > "$E2E_DIR/out" 2> "$E2E_DIR/err")
  status=$?
  set -e
  out=$(cat "$E2E_DIR/out")
  err=$(cat "$E2E_DIR/err")
}

# Two sends, then the packet of the first beside a reply file cut inside the second, as a
# kill in the middle of its write leaves it.
run torn --send ../GARDEN.Kor
[ "$status" = 0 ] || fail "first send: $status $err"
cp "$E2E_DIR/torn/ZRK.REP" "$E2E_DIR/first.rep"
run torn --send ../GARDEN.Kor --add
[ "$status" = 0 ] || fail "second send: $status $err"
whole=$(unzip -p "$E2E_DIR/first.rep" ZRK.MSG | wc -c)
head -c $((whole + 128 + 100)) "$E2E_DIR/torn/ZRK.MSG" > "$E2E_DIR/cut.msg"
mv "$E2E_DIR/cut.msg" "$E2E_DIR/torn/ZRK.MSG"
cp "$E2E_DIR/first.rep" "$E2E_DIR/torn/ZRK.REP"
tail -c 228 "$E2E_DIR/torn/ZRK.MSG" > "$E2E_DIR/tail.bytes"
run torn --send ../GARDEN.Kor --add
[ "$status" = 0 ] || fail "the send after the tear: $status $err"
[ "$out" = "Queued in ZRK.REP: conference 123 as message 2 of 2" ] || fail "after the tear printed: $out"
grep -q "ZRK.MSG ended in a message cut short" <<< "$err" || fail "the tear is not told: $err"
grep -q "kept in ZRK.MSG.torn.1" <<< "$err" || fail "the backup is not named: $err"
cmp -s "$E2E_DIR/tail.bytes" "$E2E_DIR/torn/ZRK.MSG.torn.1" || fail "the backup does not hold the torn bytes"
run torn --list ZRK.REP
[ "$(tail -n 1 <<< "$out")" = "2 messages in ZRK.REP" ] || fail "after the tear: $out $err"

# A packet whose ZRK.MSG is a link to a file outside it.
printf 'root:x:0:0:SECRET-LINE\n' > "$E2E_DIR/secret"
(cd "$E2E_DIR/link" && ln -s ../secret ZRK.MSG && zip -qy ZRK.REP ZRK.MSG && rm ZRK.MSG)
cp "$E2E_DIR/link/ZRK.REP" "$E2E_DIR/link.rep"
refused="kormail: ZRK.MSG in ZRK.REP is a symbolic link; ZRK.REP is refused and left as it is"
run link --list ZRK.REP
[ "$status" = 1 ] || fail "--list of a link member: exit $status"
[ "$err" = "$refused" ] || fail "--list of a link member said: $err"
[ -z "$out" ] || fail "--list of a link member printed: $out"
run link --send ../GARDEN.Kor
[ "$status" = 1 ] || fail "--send into a link member: exit $status"
grep -qF "${refused#kormail: }" <<< "$err" || fail "--send into a link member said: $err"
grep -q SECRET <<< "$out$err" && fail "the link's target was shown"
[ "$(ls "$E2E_DIR/link")" = "ZRK.REP" ] || fail "left behind: $(ls "$E2E_DIR/link")"
cmp -s "$E2E_DIR/link.rep" "$E2E_DIR/link/ZRK.REP" || fail "the refused packet changed"
echo "PASS"
