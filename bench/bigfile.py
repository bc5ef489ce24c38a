#!/usr/bin/env python3
"""Big files in kormail, side by side with nano and vim.tiny when they are installed.

Writes files of 1, 10 and 50 MB of 80-column lines (each "L0000001 " and English-like word
text, LF line ends, a marker a few lines before the end), starts each program in an 80x25
pseudo-terminal with the file named on the command line (the pty harness of
terminal_cost.py), and measures:

  open          start to the first screen of the file's text; for kormail the welcome
                dialog comes first: start to the dialog plus Enter to the text
  to end        the key for the end of the text (kormail Ctrl+PgDn, nano M-/, vim G)
                to the last line on screen
  PgDn          median of 10 PgDn from the top, key to the last byte of its output
  scroll bytes  bytes written per Down past the bottom of the screen (a one-line scroll),
                median of 20 once the text scrolls; the emulator answers the mode query
                (DECRQM) and keeps left and right margins as xterm does, and the row
                below has it again in a session of its own, like tmux, with neither
  search        the marker searched from the top (kormail Ctrl+Q F, nano Ctrl+W, vim /):
                Enter to the marker's line on screen; the text is full of the marker's
                first letter in both cases, as prose is
  typing        median per-key latency of 30 characters typed at the top
  key at end    the first character typed after the jump to the other end of the text
                (kormail Ctrl+PgDn, nano M-/, vim G A): the key that moves the gap there
  key after a pause  the same after a jump back to the top and a pause of 50 ms, as when
                the user looks before typing
  save          the save key (kormail F2, nano Ctrl+S, vim :w) to the file on disk at
                its new size and the program's output done
  peak RSS      VmHWM of the program's process after all of the above

With --utf8 the word text has a, o and u as the umlauts (16 % of the characters beyond
ASCII, two bytes each in UTF-8); the programs run under a UTF-8 locale either way.

vim.tiny runs as "vim.tiny -u NONE -N -n -i NONE" (no vimrc, no swap or viminfo file),
nano as "nano --ignorercfiles"; mcedit (its save confirmed with Enter, which is timed) and
micro ("-savecursor false -autosave 0") run when named with --mcedit and --micro. Runs alternate between the programs; the table shows
medians. This is a measurement, not a test: it checks no figure.

    bench/bigfile.py [build/kormail] [--sizes 1,10,50] [--runs 3] [--dump-scroll]
"""

import argparse
import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from terminal_cost import Screen, Session  # noqa: E402  the shared pty harness

MARKER = "NEEDLE-KORLA-MARK"
MARKER_FROM_END = 3
CTRL_HOME, PGDN, DOWN = b"\x1b[1;5H", b"\x1b[6~", b"\x1b[B"


class XtermScreen(Screen):
    """The shared emulator, except that colour changes keep a pending wrap as xterm does:
    a row written to its last column and followed by a colour change and more text
    continues on the next row."""

    def _csi(self, seq, final):
        pending = self.wrap_pending
        super()._csi(seq, final)
        if final == "m":
            self.wrap_pending = pending


def label(n):
    return f"L{n:07d}"


WORDS = ("the of and to in is that it was for on are with as he be at by this had not but "
         "from or have an they which one you were all her she there would their we him been "
         "has when who will no more if out so said what up its about than into them can only "
         "other new some could time these two may then do first any my now such like our over "
         "man me even most made after also did many before must through back years where much "
         "your way well down should because each just those people Mr how too little state good "
         "very make world still own see men work long get here between both life being under "
         "never day same another know while last might us great old year off come since against "
         "go came right used take three North Nations Monday November Norway Nancy Nile Nevada "
         "needle nothing number night nine next name need near nature notes known enough "
         "conference moderator listing message upload packet reply").split()


def word_text(size):
    """size characters of English-like text: words of the list above in a fixed random
    order, one space between, no line end."""
    import random
    rng = random.Random(22)
    block = " ".join(rng.choice(WORDS) for _ in range(200000))
    return (block * (size // len(block) + 1))[:size]


UMLAUTS = str.maketrans({"a": "ä", "o": "ö", "u": "ü"})


def write_file(path, size_mb, utf8=False):
    lines = size_mb * 1024 * 1024 // 80
    text = word_text(1 << 20)
    if utf8:
        text = text.translate(UMLAUTS)
    with open(path, "w", encoding="utf-8") as f:
        for n in range(1, lines + 1):
            head = label(n) + " "
            body = MARKER + " " if n == lines - MARKER_FROM_END else ""
            at = n * 97 % (len(text) - 80)
            f.write((head + body + text[at:at + 80])[:79] + "\n")
    return lines


class Editor:
    """How one program is started and driven."""

    def __init__(self, name, argv, end, top, find, typing, save, welcome=None, at_end=(), back=(),
                 down=DOWN, setup=None):
        self.name, self.argv = name, argv
        self.end, self.top, self.find = end, top, find
        self.typing, self.save, self.welcome = typing, save, welcome
        self.at_end = list(at_end)  # from typing at the top to typing at the text's end
        self.back = list(back)      # from typing at the end to typing at the top
        self.down = down
        self.setup = setup  # called with the scratch HOME before the start


def mc_setup(home):
    """mcedit asks before it opens a file above 64 MB: not for these."""
    os.makedirs(os.path.join(home, ".config", "mc"), exist_ok=True)
    with open(os.path.join(home, ".config", "mc", "ini"), "w") as f:
        f.write("[Midnight-Commander]\neditor_filesize_threshold=4G\n")


def editors(kormail, nano, vim, mcedit="", micro=""):
    out = [Editor("kormail", [kormail], end=[b"\x1b[6;5~"], top=[CTRL_HOME],
                  find=(b"\x11f", b"\r"), typing=[], save=[b"\x1bOQ"],
                  welcome="program is the tool we use.", at_end=[b"\x1b[6;5~"], back=[CTRL_HOME])]
    if nano:
        out.append(Editor("nano", [nano, "--ignorercfiles"], end=[b"\x1b/"], top=[b"\x1b\\"],
                          find=(b"\x17", b"\r"), typing=[], save=[b"\x13"], at_end=[b"\x1b/"],
                          back=[b"\x1b\\"]))
    if vim:
        out.append(Editor("vim.tiny", [vim, "-u", "NONE", "-N", "-n", "-i", "NONE"], end=[b"G"],
                          top=[b"g", b"g"], find=(b"/", b"\r"), typing=[b"i"],
                          save=[b"\x1b", b":", b"w"] + [b"\r"], at_end=[b"\x1b", b"G", b"A"],
                          back=[b"\x1b", b"g", b"g", b"i"]))
    ctrl_end = b"\x1b[1;5F"
    if mcedit:
        out.append(Editor("mcedit", [mcedit], end=[ctrl_end], top=[CTRL_HOME],
                          find=(b"\x1b[18~", b"\r"), typing=[], save=[b"\x1bOQ", b"\r"],
                          at_end=[ctrl_end], back=[CTRL_HOME], down=b"\x1bOB", setup=mc_setup))
    if micro:
        out.append(Editor("micro", [micro, "-savecursor", "false", "-autosave", "0"], end=[ctrl_end],
                          top=[CTRL_HOME], find=(b"\x06", b"\r"), typing=[], save=[b"\x13"],
                          at_end=[ctrl_end], back=[CTRL_HOME]))
    return out


def wait_file(s, path, sizes, sent, quiet, timeout=60.0):
    """Reads output until the file has one of the given sizes and the output has been quiet
    for quiet seconds; returns seconds from sent to the later of the two."""
    file_done = last_out = None
    deadline = time.perf_counter() + timeout
    while time.perf_counter() < deadline and s.exited is None:
        for t, data in s._read_ready(0.001):
            s.screen.feed(data)
            last_out = t
        now = time.perf_counter()
        if file_done is None:
            try:
                if os.stat(path).st_size in sizes:
                    file_done = now
            except OSError:
                pass
        if file_done is not None and now - max(file_done, last_out or 0) >= quiet:
            return max(file_done, last_out or 0) - sent
    return None


def start(ed, path, args, modes=True):
    """The program on the file, its text on screen: (session, ms to the first screen), or
    (None, error). modes=False: a terminal that answers no mode query and keeps no
    margins (tmux) in place of xterm."""
    workdir = os.path.dirname(path)
    if ed.setup:
        ed.setup(workdir)
    lock = os.path.join(workdir, ".#" + os.path.basename(path))  # mcedit's, left by a kill
    if os.path.lexists(lock):
        os.remove(lock)
    s = Session(ed.argv + [path], 80, 25, workdir)
    s.screen = XtermScreen(80, 25, modes)
    first = label(1)
    if ed.welcome:
        shown = s.wait_for_text(ed.welcome, args.timeout, args.quiet)
        if shown is None:
            s.close()
            return None, f"{ed.name}: no welcome dialog"
        sent = time.perf_counter()
        os.write(s.fd, b"\r")
        end = s.wait_for_text(first, args.timeout, args.quiet)
        open_ms = (shown - s.t0 + end - sent) * 1000 if end else None
    else:
        end = s.wait_for_text(first, args.timeout, args.quiet)
        open_ms = (end - s.t0) * 1000 if end else None
    if open_ms is None:
        s.close()
        return None, f"{ed.name}: the file's text never showed"
    return s, open_ms


def scroll_bytes(s, ed, args):
    """Bytes written per Down past the bottom of the screen: the median of 20."""
    for k in ed.top:
        s.key(k, args.quiet)
    for _ in range(30):  # to the bottom of the screen and past it
        s.key(ed.down, args.quiet)
    return statistics.median(s.key(ed.down, args.quiet)[0] for _ in range(20))


def measure_tmux_scroll(ed, path, args):
    """The one-line scroll again, on a terminal like tmux: no margins, no mode answers."""
    s, open_ms = start(ed, path, args, modes=False)
    if s is None:
        return None
    try:
        return scroll_bytes(s, ed, args)
    finally:
        s.close()


def measure(ed, path, lines, args):
    size0 = os.path.getsize(path)
    s, open_ms = start(ed, path, args)
    if s is None:
        return {"error": open_ms}
    r = {"open_ms": open_ms}
    try:

        sent = time.perf_counter()
        for k in ed.end:
            os.write(s.fd, k)
        end = s.wait_for_text(label(lines), args.timeout, args.quiet)
        r["end_ms"] = (end - sent) * 1000 if end else None

        for k in ed.top:
            s.key(k, args.quiet)
        pgdn = []
        for _ in range(10):
            _, dt = s.key(PGDN, args.quiet)
            if dt is not None:
                pgdn.append(dt * 1000)
        r["pgdn_ms"] = statistics.median(pgdn) if pgdn else None

        r["scroll_bytes"] = scroll_bytes(s, ed, args)
        if args.dump_scroll:  # the bytes of two more scrolls, as they were written
            feed, frames = s.feed, []
            s.feed = lambda chunks: (frames.append(b"".join(d for _, d in chunks)), feed(chunks))
            for _ in range(2):
                s.key(ed.down, args.quiet)
            s.feed = feed
            r["scroll_dump"] = frames

        for k in ed.top:
            s.key(k, args.quiet)
        s.key(ed.find[0], args.quiet)
        for ch in MARKER:
            s.key(ch.encode(), args.quiet)
        sent = time.perf_counter()
        os.write(s.fd, ed.find[1])
        end = s.wait_for_text(label(lines - MARKER_FROM_END), args.timeout, args.quiet)
        r["search_ms"] = (end - sent) * 1000 if end else None

        for k in ed.top:
            s.key(k, args.quiet)
        for k in ed.typing:
            s.key(k, args.quiet)
        typed, latency = "korla", []
        for i in range(30):
            _, dt = s.key(typed[i % len(typed)].encode(), args.quiet)
            if dt is not None:
                latency.append(dt * 1000)
        r["typing_ms"] = statistics.median(latency) if latency else None

        for k in ed.at_end:
            s.key(k, args.quiet, timeout=args.timeout)
        _, dt = s.key(b"!", args.quiet, timeout=args.timeout)
        r["end_key_ms"] = dt * 1000 if dt is not None else None

        for k in ed.back:
            s.key(k, args.quiet, timeout=args.timeout)
        time.sleep(0.05)
        _, dt = s.key(b"?", args.quiet, timeout=args.timeout)
        r["paused_key_ms"] = dt * 1000 if dt is not None else None

        for k in ed.save[:-1]:
            s.key(k, args.quiet)
        sent = time.perf_counter()
        os.write(s.fd, ed.save[-1])
        # 32 characters typed; nano ends the last line, typed at, with a line end of its own.
        dt = wait_file(s, path, (size0 + 32, size0 + 33), sent, args.quiet)
        r["save_ms"] = dt * 1000 if dt is not None else None

        r["peak_rss_mb"] = (s.status("VmHWM") or 0) / 1024
        if s.exited is not None:
            r["note"] = f"{ed.name} ended during the run (status {s.exited})"
        return r
    finally:
        s.close()


ROWS = [("open_ms", "open to first screen (ms)"), ("end_ms", "to the end (ms)"),
        ("pgdn_ms", "PgDn (ms)"), ("scroll_bytes", "bytes per one-line scroll"),
        ("scroll_bytes_tmux", "  the same, no margins (tmux)"),
        ("search_ms", "search near the end (ms)"),
        ("typing_ms", "typing at the top, per key (ms)"),
        ("end_key_ms", "key at the end, after a jump (ms)"),
        ("paused_key_ms", "key after a jump and 50 ms (ms)"), ("save_ms", "save (ms)"),
        ("peak_rss_mb", "peak RSS (MB)")]


def fmt(v):
    if v is None:
        return "-"
    return f"{v:.2f}" if v < 10 else f"{v:.1f}" if v < 100 else f"{v:.0f}"


def print_table(names, rows, width, fmt):
    """Prints (text, values) rows, one column a program, with the best peer beside ours."""
    print(f"{'':{width}}" + "".join(f"{n:>10}" for n in names) + ("   best peer" if len(names) > 1 else ""))
    for text, vals in rows:
        line = f"{text:{width}}" + "".join(f"{fmt(v):>10}" for v in vals)
        peers = [v for v in vals[1:] if v is not None]
        if peers and vals[0] is not None:
            best = min(peers)
            line += f"   {fmt(best):>6} {'met' if vals[0] <= best else 'MISSED'}"
        print(line)


def add_editor_args(ap, quiet, timeout):
    """The options the editor benchmarks share: runs, the peers' paths, burst end, time limit."""
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--nano", default=shutil.which("nano") or "")
    ap.add_argument("--vim", default=shutil.which("vim.tiny") or "")
    ap.add_argument("--mcedit", default="", help="mcedit too (e.g. --mcedit mcedit)")
    ap.add_argument("--micro", default="", help="micro too (e.g. --micro micro)")
    ap.add_argument("--quiet", type=float, default=quiet,
                    help=f"seconds without output that end a burst (default {quiet})")
    ap.add_argument("--timeout", type=float, default=timeout)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("kormail_path", nargs="?", default="build/kormail")
    ap.add_argument("--sizes", default="1,10,50", help="file sizes in MB (default 1,10,50)")
    ap.add_argument("--utf8", action="store_true", help="word text with umlauts (UTF-8)")
    ap.add_argument("--dump-scroll", action="store_true",
                    help="print the bytes of two one-line scrolls of each program's first run")
    add_editor_args(ap, quiet=0.025, timeout=60.0)
    args = ap.parse_args()

    which = lambda name: shutil.which(name) or name if name else ""
    eds = editors(os.path.abspath(args.kormail_path), args.nano, args.vim, which(args.mcedit), which(args.micro))
    names = [e.name for e in eds]
    for size in [int(x) for x in args.sizes.split(",")]:
        results = {n: [] for n in names}
        for _ in range(args.runs):
            for ed in eds:
                workdir = tempfile.mkdtemp(prefix=f"bigfile-{ed.name}-")
                try:
                    path = os.path.join(workdir, "MASTER.Kor")
                    lines = write_file(path, size, args.utf8)
                    # The file as written: the full measure below edits and saves it.
                    tmux = measure_tmux_scroll(ed, path, args)
                    r = measure(ed, path, lines, args)
                    r["scroll_bytes_tmux"] = tmux
                finally:
                    shutil.rmtree(workdir, ignore_errors=True)
                if "error" in r:
                    print(f"note: {r['error']}", file=sys.stderr)
                else:
                    results[ed.name].append(r)
                    if "note" in r:
                        print(f"note: {r['note']}", file=sys.stderr)

        def med(name, key):
            vals = [r[key] for r in results[name] if r.get(key) is not None]
            return statistics.median(vals) if vals else None

        if args.dump_scroll:
            for n in names:
                for frame in (results[n][0].get("scroll_dump", []) if results[n] else []):
                    print(f"{n}, one-line scroll, {len(frame)} bytes: {frame!r}")
        kind = "UTF-8 text, 16 % beyond ASCII" if args.utf8 else "ASCII"
        print(f"\n{size} MB of {kind} ({lines} lines of 80 columns), medians of {args.runs} runs")
        print_table(names, [(text, [med(n, key) for n in names]) for key, text in ROWS], 34, fmt)
        sys.stdout.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main())
