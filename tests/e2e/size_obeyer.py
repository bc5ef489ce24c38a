#!/usr/bin/env python3
"""size_obeyer.py SOCKET MAX_ROWS: reads a pane's output (tmux pipe-pane -O) and answers
each size request (CSI 8 ; ROWS ; COLS t) as a terminal on a screen of MAX_ROWS rows does:
the window takes the rows asked, at most MAX_ROWS."""
import re
import subprocess
import sys

sock, max_rows = sys.argv[1], int(sys.argv[2])
request = re.compile(rb"\x1b\[8;(\d+);(\d+)t")
tail = b""
while True:
    chunk = sys.stdin.buffer.read1(4096)
    if not chunk:
        break
    data = tail + chunk
    end = 0
    for m in request.finditer(data):
        rows, cols = min(int(m.group(1)), max_rows), int(m.group(2))
        subprocess.run(["tmux", "-L", sock, "resize-window", "-t", "main", "-x", str(cols), "-y", str(rows)],
                       check=False)
        end = m.end()
    tail = data[max(end, len(data) - 16):]
