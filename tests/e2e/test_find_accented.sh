#!/usr/bin/env bash
# Find with "Case sensitive" off finds an accented word typed in the other case: CAFÉ finds
# Café (code page 437 has both forms of é), as nano and mcedit do.
source "$(dirname "$0")/lib.sh"

printf 'first line\nthe Café corner\nlast line\n' > "$E2E_DIR/notes.txt"
e2e_start 80 25 notes.txt
e2e_close_welcome
e2e_wait "the Café corner"
e2e_wait " 1:1 "
e2e_keys M-s
e2e_wait "Find..."
e2e_keys f
e2e_wait "Case sensitive"
e2e_type "CAFÉ"
e2e_keys Enter
e2e_wait " 2:9 "   # the cursor behind the match, on line 2
e2e_keys M-x
e2e_expect_exit_0
echo "PASS"
