#!/usr/bin/env bash
# A FIFO or a terminal where a file is expected (on the command line, as KORMAIL.HLP) is
# refused at once with its name; the program does not wait for a writer and goes on.
source "$(dirname "$0")/lib.sh"

mkfifo "$E2E_DIR/PIPE.KOR"
e2e_start 80 25 PIPE.KOR
e2e_close_welcome
e2e_wait "not a regular file"
e2e_shows "PIPE.KOR" || fail "the refusal does not name the file"
e2e_keys Enter
e2e_wait_gone "not a regular file"

# The start directory's KORMAIL.HLP comes before the installed one.
for target in fifo tty; do
  rm -f "$E2E_DIR/KORMAIL.HLP"
  if [ $target = fifo ]; then mkfifo "$E2E_DIR/KORMAIL.HLP"; else ln -s /dev/tty "$E2E_DIR/KORMAIL.HLP"; fi
  e2e_keys M-h
  e2e_wait "Browse docs"
  e2e_keys b
  e2e_wait "not a regular file"
  e2e_shows "KORMAIL.HLP" || fail "the refusal ($target) does not name the manual"
  e2e_keys Enter
  e2e_wait_gone "not a regular file"
done

e2e_keys M-x
e2e_expect_exit_0
echo "PASS"
