#!/usr/bin/env bash
# Names that are not ASCII reach the user as they are named, under a UTF-8 locale: on
# standard error in the locale's bytes (--send's refusals quoting the file and the packet
# folder), and on the screen through code page 437 (the queue window's title, and its box
# for a packet folder gone since the start).
source "$(dirname "$0")/lib.sh"

cd "$E2E_DIR"
refused() {  # refused WHAT EXPECTED ARG...: kormail ARG... fails saying EXPECTED on standard error
  local what=$1 expected=$2
  shift 2
  env -u TERM "$E2E_BIN" "$@" < /dev/null > out 2> err && fail "$what succeeded"
  grep -qxF -- "kormail: $expected" err || fail "$what: $(cat err)"
}
refused "a missing file" "cannot read Zoë.Kor: No such file or directory" --send Zoë.Kor
mkdir Zoë.d
refused "a directory" "Zoë.d is not a regular file" --send Zoë.d
printf '%s\n' "${E2E_LISTING[@]}" > Zoë.Kor
refused "lines beyond the file" "Zoë.Kor has ${#E2E_LISTING[@]} lines; --lines 20-30 lies beyond them" \
  --send Zoë.Kor --lines 20-30
refused "a missing packet folder" "cannot enter the packet folder $E2E_DIR/Bréf: No such file or directory" \
  --send Zoë.Kor --packet-dir Bréf

mkdir Bréf
e2e_start 100 25 --packet-dir Bréf
e2e_close_welcome
rmdir Bréf
e2e_keys M-l
e2e_wait "Show queue"
e2e_keys u
e2e_wait "$E2E_DIR/Bréf: No"
e2e_keys Enter
e2e_wait "Unable to reach the packet: cannot enter the packet folder $E2E_DIR/Bréf"
e2e_keys Escape
mkdir Bréf
e2e_keys M-l
e2e_wait "Show queue"
e2e_keys u
e2e_wait "Queue: ZRK.REP in $E2E_DIR/Bréf"
echo "PASS"
