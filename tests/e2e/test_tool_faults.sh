#!/usr/bin/env bash
# Archivers that fail, lie, die or hang, as fake zip and unzip first on PATH: every send
# that cannot finish says why, the packet stays as it was, no earlier message is lost, the
# listing stays in its window, and the next send with working tools packs everything. A
# termination or a closed terminal while a tool hangs ends the program at once with the
# unsaved text saved.
source "$(dirname "$0")/lib.sh"

fake="$E2E_DIR/fake"
mkdir -p "$fake"
# Each fake does what $fake/<tool>.mode says. zip gets "<archive> ZRK.MSG", unzip gets
# "-oC ZRK.REP ZRK.MSG -d <directory>".
for tool in zip unzip; do
  real=$(command -v "$tool") || fail "$tool is not installed"
  cat > "$fake/$tool" <<EOF
#!/bin/sh
mode=\$(cat "$fake/$tool.mode" 2>/dev/null || echo real)
case "\$mode" in
  real) exec "$real" "\$@" ;;
  fail) echo "$tool: fake failure" >&2; exit 1 ;;
  nothing) exit 0 ;;
  garbage) if [ $tool = zip ]; then echo garbage > "\$1"; else echo garbage > "\$5/ZRK.MSG"; fi; exit 0 ;;
  empty) : > "\$5/ZRK.MSG"; exit 0 ;;
  killed) kill -9 \$\$ ;;
  sleep) echo \$\$ > "$fake/$tool.sleeping"; exec sleep 600 ;;
esac
EOF
  chmod +x "$fake/$tool"
done
mode() { echo "$2" > "$fake/$1.mode"; }
unzip_real=$(command -v unzip)

# count_messages FILE: the messages of a reply file, walked by their block counts
count_messages() {
  local f=$1 blocks block=1 n=0 c
  blocks=$(($(stat -c %s "$f") / 128))
  while [ $block -lt $blocks ]; do
    c=$(dd if="$f" bs=1 skip=$((block * 128 + 116)) count=6 2>/dev/null | tr -d ' ')
    [[ $c =~ ^[0-9]+$ ]] && [ "$c" -gt 0 ] || fail "$f: bad block count '$c' at block $block"
    block=$((block + c)); n=$((n + 1))
  done
  echo $n
}
packed_messages() {
  "$unzip_real" -p "$E2E_DIR/ZRK.REP" ZRK.MSG > "$E2E_DIR/packed" || fail "ZRK.REP cannot be read"
  count_messages "$E2E_DIR/packed"
}
expect_local() { # N: ZRK.MSG holds N messages
  local n; n=$(count_messages "$E2E_DIR/ZRK.MSG")
  [ "$n" = "$1" ] || fail "ZRK.MSG holds $n messages, expected $1"
}
expect_packet_kept() { cmp -s "$E2E_DIR/ZRK.REP" "$E2E_DIR/rep.kept" || fail "ZRK.REP was changed"; }
keep_packet() { cp "$E2E_DIR/ZRK.REP" "$E2E_DIR/rep.kept"; }
# The sleeping fake has ended.
expect_stopped() {
  local pid; pid=$(cat "$fake/$1.sleeping")
  e2e_until "the hanging $1 ($pid) was not stopped" e2e_gone "$pid"
}

# start LIMIT: the program with a tool time limit of LIMIT seconds and the example listing
# typed into a new window
start() {
  rm -f "$E2E_DIR/.exit" "$E2E_DIR/.pid"
  KORMAIL_TOOL_TIME_LIMIT=$1 PATH="$fake:$PATH" e2e_start 80 25
  e2e_new_window
  e2e_type_listing
}
# F9 on the whole listing, both dialogs confirmed (the screen is painted again once the
# tools have ended), Add another when the conference is queued. [FILE]: the file a hanging
# tool makes.
send_keys() {
  e2e_keys C-End
  e2e_open_where_dialog
  e2e_keys Enter
  e2e_add_another "Added to|Unable to" "${1:-}"
}
send() {
  send_keys
  e2e_wait_gone "Where to send Message"
}
# The text inside the box that lies over the window, its lines joined by blanks.
box_text() { e2e_screen | awk -F'║' 'NF >= 4 { print $3 }' | tr -s ' \n' '  '; }
box_says() { grep -qF -- "$1" <<< "$(box_text)"; }
# refused TITLE REASON: the send ends in an error box with both texts; it is closed
refused() {
  e2e_until "no box saying: $1" box_says "$1"
  box_says "$2" || fail "the box does not say: $2"
  e2e_keys Enter
  e2e_wait_gone "Error"
  e2e_shows "Tips on growing vegetables." || fail "the listing left its window"
}
packed_ok() { # N: the send went through and the packet holds N messages (counted at each poll)
  packed_is() { test "$(packed_messages)" = "$1"; }
  e2e_until "ZRK.REP does not come to hold $1 messages" packed_is "$1"
}

# 1. A termination while zip hangs ends the program at once (the time limit is far away).
export E2E_SOCK="${E2E_SOCK}-a"
start 600
send
packed_ok 1
mode zip sleep
send_keys "$fake/zip.sleeping"
e2e_wait_file "$fake/zip.sleeping"
kill -TERM "$(e2e_pid)"
code=$(e2e_wait_exit)
[ "$code" != 0 ] || fail "a terminated program ended with exit code 0"
expect_stopped zip
expect_local 2
[ "$(packed_messages)" = 1 ] || fail "the packet changed"
e2e_wait_file "$E2E_DIR/untitled.save"
grep -q "Tips on growing vegetables." "$E2E_DIR/untitled.save" || fail "the listing was not saved"
tmux -L "$E2E_SOCK" kill-server 2>/dev/null || true
rm -f "$fake"/*.mode "$fake"/*.sleeping "$E2E_DIR/untitled.save"

# 2. Each fault of zip: the message stays in ZRK.MSG, the packet as it was.
export E2E_SOCK="${E2E_SOCK%-a}-b"
start 2
send  # packs the message the terminated run left
packed_ok 3
keep_packet
n=3
while IFS='|' read -r how reason; do
  mode zip "$how"
  send
  refused "Unable to write the packet ZRK (.REP)" "$reason"
  n=$((n + 1))
  expect_local $n
  expect_packet_kept
done <<'EOF'
fail|zip ended with exit code 1: zip: fake failure
nothing|zip reported success, but
garbage|zip reported success, but
killed|zip was ended by signal 9
sleep|zip did not finish within 2 seconds and was stopped.
EOF
expect_stopped zip
mode zip real
send
n=$((n + 1))
packed_ok $n

# 3. Each fault of unzip, with a local reply file and without one: nothing is changed.
# The local file is the header block alone, older than the packet's copy: a local file equal to
# the packet's copy is kept without running unzip.
keep_packet
head -c 128 "$E2E_DIR/ZRK.MSG" > "$E2E_DIR/msg.kept"
cp "$E2E_DIR/msg.kept" "$E2E_DIR/ZRK.MSG"
while IFS='|' read -r local how reason; do
  [ "$local" = without ] && rm -f "$E2E_DIR/ZRK.MSG"
  mode unzip "$how"
  send
  refused "Unable to open ZRK (.MSG)" "$reason"
  if [ "$local" = without ]; then
    [ ! -e "$E2E_DIR/ZRK.MSG" ] || fail "unzip ($how) left a ZRK.MSG"
  else
    cmp -s "$E2E_DIR/ZRK.MSG" "$E2E_DIR/msg.kept" || fail "unzip ($how) changed ZRK.MSG"
  fi
  expect_packet_kept
done <<'EOF'
with|fail|unzip ended with exit code 1: unzip: fake failure
with|garbage|unzip reported success, but took ZRK.MSG out of ZRK.REP
without|nothing|unzip found no ZRK.MSG in ZRK.REP
without|empty|unzip reported success, but took ZRK.MSG out of ZRK.REP
without|garbage|unzip reported success, but took ZRK.MSG out of ZRK.REP
without|killed|unzip was ended by signal 9
without|sleep|unzip did not finish within 2 seconds and was stopped.
EOF
expect_stopped unzip
ls -d "$E2E_DIR"/.kormail-* 2>/dev/null && fail "scratch directories were left"
mode unzip real
send
n=$((n + 1))
packed_ok $n
expect_local $n

e2e_quit_untitled

# 4. A closed terminal while unzip hangs ends the program at once too.
tmux -L "$E2E_SOCK" kill-server 2>/dev/null || true
export E2E_SOCK="${E2E_SOCK%-b}-c"
rm -f "$fake"/*.sleeping
head -c 128 "$E2E_DIR/ZRK.MSG" > "$E2E_DIR/msg.kept"  # older than the packet's copy: unzip runs
cp "$E2E_DIR/msg.kept" "$E2E_DIR/ZRK.MSG"
start 600
mode unzip sleep
send_keys "$fake/unzip.sleeping"
e2e_wait_file "$fake/unzip.sleeping"
pid=$(e2e_pid)
tmux -L "$E2E_SOCK" kill-server
e2e_until "the program did not end when its terminal closed" e2e_gone "$pid"
expect_stopped unzip
cmp -s "$E2E_DIR/ZRK.MSG" "$E2E_DIR/msg.kept" || fail "ZRK.MSG changed"
grep -q "Tips on growing vegetables." "$E2E_DIR/untitled.save" || fail "the listing was not saved"
tmux -L "$E2E_SOCK" kill-server 2>/dev/null || true

# 5. A ZIP library that cannot be loaded (a damaged libzip found first): the program starts
# without it, and a send still goes through, for it reads the packet's directory itself.
export E2E_SOCK="${E2E_SOCK%-c}-d"
soname=$(objdump -p "$E2E_BIN" 2>/dev/null | sed -n 's/.*NEEDED *\(libzip[^ ]*\).*/\1/p')
[ -z "$soname" ] || fail "the program is linked against $soname at start-up"
mkdir -p "$E2E_DIR/badlib"
echo "not a library" > "$E2E_DIR/badlib/libzip.so.4"
mode zip real
mode unzip real
# The local file is the header block alone, older than the packet's copy: the send takes the
# packet's copy out with unzip, appends and packs.
before=$(packed_messages)
head -c 128 "$E2E_DIR/ZRK.MSG" > "$E2E_DIR/msg.kept"
cp "$E2E_DIR/msg.kept" "$E2E_DIR/ZRK.MSG"
LD_LIBRARY_PATH="$E2E_DIR/badlib" start 2
send
packed_ok $((before + 1))
expect_local $((before + 1))
e2e_quit_untitled
echo "PASS"
