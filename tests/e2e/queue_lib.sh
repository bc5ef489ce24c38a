# Shared by the queue window tests: a packet of three uploads, made by an independent
# writer, and the removal of its middle message in the queue window.
walk() { python3 "$E2E_SRC/tests/e2e/qwk_walk.py" walk "$1"; }
packed_copy() { unzip -p "$E2E_DIR/ZRK.REP" ZRK.MSG > "$E2E_DIR/packed.msg"; echo "$E2E_DIR/packed.msg"; }

# ZRK.REP with the uploads of listed conferences 103, 102 and 101, in this order (subjects
# "Listing 103", ...), and no ZRK.MSG beside it.
make_three_message_packet() {
  python3 "$E2E_SRC/tests/e2e/qwk_walk.py" make "$E2E_DIR/ZRK.MSG" 103 102 101
  (cd "$E2E_DIR" && zip -q ZRK.REP ZRK.MSG && rm ZRK.MSG)
}

open_queue() {
  e2e_keys M-l
  e2e_wait "Show queue"
  e2e_keys u
  e2e_wait "Queue: ZRK.REP"
}

# Removes message 2 in the queue window (open, with three messages).
remove_middle_message() {
  e2e_keys Down Delete
  e2e_wait "Remove message 2 from ZRK.REP?"
  e2e_wait "Listing of conference 102."
  e2e_keys Enter
  e2e_wait "2 messages in ZRK.REP"
}
