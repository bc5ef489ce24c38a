#!/usr/bin/env python3
"""Long lines in kormail, side by side with nano and vim.tiny when they are installed.

Each program runs in an 80x25 pseudo-terminal (the pty harness of terminal_cost.py) on a
file of one short line, and measures:

  paste N       one line of N bytes of word text (no line end) sent as one bracketed paste
                (ESC [200~ ... ESC [201~) at the start of the text: from the first byte
                written to the paste's last characters on screen and the output quiet
  first key     a long line of 16 MB (word text, no tab) opened, the key that goes to its end
                (kormail and nano End, vim "$a"), then the first character typed there
  typing        the median per-key latency of 10 more characters typed there

vim.tiny runs as "vim.tiny -u NONE -N -n -i NONE -c 'set nowrap'" (no vimrc, no swap or
viminfo file, a long line scrolled sideways as the others do) and is put in insert mode
before the paste; nano as "nano --ignorercfiles". The runs alternate between the programs;
the table shows medians, the better peer, and the slope of each program's paste time
against the paste's size (log-log: 1.0 is linear, 2.0 quadratic). This is a measurement, not
a test: it checks no figure.

A paste that does not show within --timeout counts as "> timeout"; a program that timed out
on a size is not given that size or a larger one again.

    bench/longline.py [build/kormail] [--sizes 10,100,1024,10240] [--line-mb 16] [--runs 3]
"""

import argparse
import math
import os
import select
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from terminal_cost import Session  # noqa: E402  the shared pty harness
from bigfile import XtermScreen, add_editor_args, print_table, word_text  # noqa: E402

WELCOME = "program is the tool we use."
END_KEY = b"\x1b[F"


class Editor:
    def __init__(self, name, argv, ready, before_paste=(), to_end=(END_KEY,), welcome=None):
        self.name, self.argv, self.ready = name, argv, ready
        self.before_paste, self.to_end, self.welcome = list(before_paste), list(to_end), welcome


def editors(kormail, nano, vim):
    out = [Editor("kormail", [kormail], ready=None, welcome=WELCOME)]
    if nano:
        out.append(Editor("nano", [nano, "--ignorercfiles"], ready=None))
    if vim:
        out.append(Editor("vim.tiny", [vim, "-u", "NONE", "-N", "-n", "-i", "NONE", "-c", "set nowrap"],
                          ready=None, before_paste=[b"i"], to_end=[b"$", b"a"]))
    return out


def start(ed, path, first_text, args):
    s = Session(ed.argv + [path], 80, 25, os.path.dirname(path))
    s.screen = XtermScreen(80, 25)
    if ed.welcome:
        if s.wait_for_text(ed.welcome, args.timeout, args.quiet) is None:
            s.close()
            return None
        os.write(s.fd, b"\r")
    if s.wait_for_text(first_text, args.timeout, args.quiet) is None:
        s.close()
        return None
    return s


def send_and_wait(s, data, needle, timeout, quiet):
    """Writes data (as the pty takes it) while reading the output; returns seconds from
    the first byte written to the end of the burst that shows needle, or None."""
    t0 = time.perf_counter()
    deadline = t0 + timeout
    sent = 0
    chunks = []
    shown_at = None
    while time.perf_counter() < deadline and s.exited is None:
        want_write = [s.fd] if sent < len(data) else []
        r, w, _ = select.select([s.fd], want_write, [], 0.01 if sent < len(data) else quiet)
        if w:
            try:
                sent += os.write(s.fd, data[sent:sent + 65536])
            except BlockingIOError:
                pass
        if r:
            got = s._read_ready(0)
            chunks.extend(got)
            s.feed(got)
            if sent >= len(data) and s.screen.shows(needle):
                shown_at = chunks[-1][0]
        elif sent >= len(data) and shown_at is not None:
            return shown_at - t0  # quiet for `quiet` seconds after the needle showed
        elif sent >= len(data) and s.screen.shows(needle):
            return (chunks[-1][0] if chunks else time.perf_counter()) - t0
    return None


def measure_paste(ed, size, args):
    workdir = tempfile.mkdtemp(prefix=f"longline-{ed.name}-")
    try:
        path = os.path.join(workdir, "PASTE.TXT")
        with open(path, "w") as f:
            f.write("first line\n")
        s = start(ed, path, "first line", args)
        if s is None:
            return None
        try:
            for k in ed.before_paste:
                s.key(k, args.quiet)
            end = f"END{size}"
            text = (word_text(size)[:size - len(end)] + end).encode()
            t = send_and_wait(s, b"\x1b[200~" + text + b"\x1b[201~", end, args.timeout, args.quiet)
            return t * 1000 if t is not None else math.inf
        finally:
            s.close()
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def measure_typing(ed, path, args):
    s = start(ed, path, "LINESTART", args)
    if s is None:
        return None
    try:
        for k in ed.to_end[:-1]:
            s.key(k, args.quiet)
        # The jump itself, and the screen it shows, are not counted: only the keys after it.
        s.key(ed.to_end[-1], args.quiet, timeout=args.timeout)
        _, first = s.key(b"k", args.quiet, timeout=args.timeout)
        keys = []
        for ch in "korlamail!":
            _, dt = s.key(ch.encode(), args.quiet, timeout=args.timeout)
            if dt is not None:
                keys.append(dt * 1000)
        return {"first_ms": first * 1000 if first is not None else None,
                "typing_ms": statistics.median(keys) if keys else None}
    finally:
        s.close()


def fmt(v):
    if v is None:
        return "-"
    if v == math.inf:
        return "> limit"
    return f"{v:.2f}" if v < 10 else f"{v:.1f}" if v < 100 else f"{v:.0f}"


def slope(sizes, times):
    pts = [(math.log(s), math.log(t)) for s, t in zip(sizes, times) if t and t != math.inf]
    if len(pts) < 2:
        return None
    mx = sum(x for x, _ in pts) / len(pts)
    my = sum(y for _, y in pts) / len(pts)
    den = sum((x - mx) ** 2 for x, _ in pts)
    return sum((x - mx) * (y - my) for x, y in pts) / den if den else None


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("kormail_path", nargs="?", default="build/kormail")
    ap.add_argument("--sizes", default="10,100,1024,10240", help="paste sizes in KB")
    ap.add_argument("--line-mb", type=int, default=16, help="the long line typed at (MB)")
    add_editor_args(ap, quiet=0.05, timeout=300.0)
    args = ap.parse_args()

    eds = editors(os.path.abspath(args.kormail_path), args.nano, args.vim)
    names = [e.name for e in eds]
    sizes = [int(x) * 1024 for x in args.sizes.split(",")]
    paste = {n: {sz: [] for sz in sizes} for n in names}
    typing = {n: [] for n in names}

    workdir = tempfile.mkdtemp(prefix="longline-")
    try:
        line_path = os.path.join(workdir, "LONG.TXT")
        with open(line_path, "w") as f:
            f.write("LINESTART " + word_text(args.line_mb * 1024 * 1024) + "\n")
        for run in range(args.runs):
            order = eds if run % 2 == 0 else eds[::-1]
            for sz in sizes:
                for ed in order:
                    if any(math.inf in paste[ed.name][s2] for s2 in sizes if s2 <= sz):
                        paste[ed.name][sz].append(math.inf)
                        continue
                    t = measure_paste(ed, sz, args)
                    if t is None:
                        print(f"note: {ed.name} did not start", file=sys.stderr)
                    elif t == math.inf:
                        print(f"note: {ed.name}: the paste of {sz // 1024} KB did not show within "
                              f"{args.timeout:.0f} s", file=sys.stderr)
                    paste[ed.name][sz].append(t)
            for ed in order:
                r = measure_typing(ed, line_path, args)
                if r is None:
                    print(f"note: {ed.name}: the long line did not show", file=sys.stderr)
                else:
                    typing[ed.name].append(r)
            print(f"run {run + 1}/{args.runs} done", file=sys.stderr)
    finally:
        shutil.rmtree(workdir, ignore_errors=True)

    def med(vals):
        vals = [v for v in vals if v is not None]
        return statistics.median(vals) if vals else None

    rows = []
    for sz in sizes:
        label = f"{sz // (1024 * 1024)} MB" if sz % (1024 * 1024) == 0 else f"{sz // 1024} KB"
        rows.append((f"paste of one {label} line (ms)", [med(paste[n][sz]) for n in names]))
    rows.append((f"first key at the end of {args.line_mb} MB (ms)",
                 [med([r["first_ms"] for r in typing[n]]) for n in names]))
    rows.append((f"typing there, per key (ms)", [med([r["typing_ms"] for r in typing[n]]) for n in names]))

    print(f"\nLong lines, medians of {args.runs} runs (80x25); > limit: not shown within "
          f"{args.timeout:.0f} s")
    print_table(names, rows, 40, fmt)
    line = f"{'paste time against size: slope':40}"
    for n in names:
        k = slope(sizes, [med(paste[n][sz]) for sz in sizes])
        line += f"{(f'{k:.2f}' if k is not None else '-'):>10}"
    print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
