#!/usr/bin/env bash
# A shell that cannot be started is reported in a message box, not passed over in silence.
source "$(dirname "$0")/lib.sh"

# tmux puts its own SHELL into the pane's environment: set it for the program alone.
cat > "$E2E_DIR/.kormail-missing-shell" <<SH
#!/bin/sh
SHELL=/nonexistent/shell exec '$E2E_BIN' "\$@"
SH
chmod +x "$E2E_DIR/.kormail-missing-shell"
E2E_BIN="$E2E_DIR/.kormail-missing-shell"
e2e_start 80 25
e2e_close_welcome
e2e_keys M-f
e2e_wait "DOS shell"
e2e_keys d
e2e_wait "Cannot start the shell"
e2e_wait "/nonexistent/shell."
e2e_wait "No such file or directory"
e2e_keys Enter
e2e_wait_gone "Cannot start the shell"
e2e_keys M-x
e2e_expect_exit_0
echo "PASS"
