#!/usr/bin/env bash
# A zip that leaves a background child holding on to the packet: when zip exits, the child
# is ended with it, before the send is confirmed, so it cannot change the packet afterwards.
source "$(dirname "$0")/lib.sh"

real=$(command -v zip) || { echo "SKIP: zip is not installed"; exit 77; }
fake="$E2E_DIR/fake"
mkdir -p "$fake"
# The child waits for the file "go", then empties the archive zip was given.
cat > "$fake/zip" <<EOF
#!/bin/sh
"$real" "\$@"
rc=\$?
(while [ ! -e "$E2E_DIR/go" ]; do sleep 0.05; done; : > "\$1") </dev/null >/dev/null 2>&1 &
echo \$! > "$fake/leftover.pid"
exit \$rc
EOF
chmod +x "$fake/zip"

PATH="$fake:$PATH" e2e_start 80 25
e2e_new_window
e2e_type_listing
e2e_send_typed_listing
e2e_wait "Added to ZRK.REP"
e2e_wait_file "$fake/leftover.pid"
pid=$(cat "$fake/leftover.pid")
e2e_until "zip's background child ($pid) outlived the send" e2e_gone "$pid"
touch "$E2E_DIR/go"
[ "$(unzip -Z1 "$E2E_DIR/ZRK.REP")" = ZRK.MSG ] || fail "the packet was changed after the send"
cmp -s <(unzip -p "$E2E_DIR/ZRK.REP" ZRK.MSG) "$E2E_DIR/ZRK.MSG" || fail "the packet does not hold the reply file"
e2e_quit_untitled
echo "PASS"
