#!/usr/bin/env bash
# Whatever a terminal sends, the program goes on: seeded input fuzz through a pty (random
# bytes with every control character, Ctrl+Z, Ctrl+C and Ctrl+\ among them, escape
# sequences, mouse reports with wild coordinates, pastes up to 1 MB, resizes from 1x1 to
# 1000x400), the program a job of a job-control shell. Each seed: alive at the end, then it
# quits cleanly. The rounds and the time are bounded; more seeds: input_fuzz.py by hand.
source "$(dirname "$0")/lib.sh"

bin=$E2E_BIN
if [ "$(id -u)" = 0 ]; then
  # As root the fuzz runs the program as nobody, who may not reach the build (a clone under a
  # private home): a copy in the scratch directory, which nobody may pass through.
  chmod 711 "$E2E_DIR"
  mkdir -m 755 "$E2E_DIR/bin"
  cp "$E2E_BIN" "$E2E_DIR/bin/kormail"
  chmod 755 "$E2E_DIR/bin/kormail"
  bin=$E2E_DIR/bin/kormail
  if command -v setpriv >/dev/null && user=$(id -u nobody 2>/dev/null); then
    setpriv --reuid="$user" --regid="$(id -g nobody)" --clear-groups test -x "$bin" ||
      { echo "SKIP: $bin is out of reach of user nobody"; exit 77; }
  fi
fi

for seed in 1 2 3; do
  mkdir "$E2E_DIR/seed$seed"
  python3 "$E2E_SRC/tests/e2e/input_fuzz.py" "$bin" "$E2E_DIR/seed$seed" --seed "$seed" --rounds 300 --seconds 3 ||
    fail "input fuzz, seed $seed"
done
echo "PASS"
