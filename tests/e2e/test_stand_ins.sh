#!/usr/bin/env bash
# A UTF-8 file with characters code page 437 lacks: opened, edited elsewhere, saved with F2,
# keeps every byte of them.
source "$(dirname "$0")/lib.sh"

printf 'Caf\xc3\xa9 \xe2\x94\x8c\xe2\x94\x80\xe2\x94\x90 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80 \xe2\x82\xac\n' > "$E2E_DIR/m.txt"
e2e_start 80 25 m.txt
e2e_close_welcome
e2e_wait "code page 437 lacks"
e2e_keys Enter
e2e_wait "with stand-ins"
e2e_keys C-End
e2e_type "added"
e2e_wait "added"
e2e_keys F2
want=$(printf 'Caf\xc3\xa9 \xe2\x94\x8c\xe2\x94\x80\xe2\x94\x90 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80 \xe2\x82\xac\nadded' | od -An -tx1)
saved() { [ "$(od -An -tx1 "$E2E_DIR/m.txt")" = "$want" ]; }
e2e_until "saved bytes: $(od -c "$E2E_DIR/m.txt")" saved
echo "PASS"
