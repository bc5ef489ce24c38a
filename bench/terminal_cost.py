#!/usr/bin/env python3
"""Terminal cost of kormail, side by side with nano when it is installed.

Starts each program in an 80x25 pseudo-terminal (TERM=xterm-256color, LC_ALL=C.UTF-8,
HOME and the working directory a fresh scratch directory) and measures:

  first frame   start to the end of the output burst that puts the first complete
                frame on screen (kormail: the welcome dialog; nano: its status bar)
  bytes/char    bytes written per typed character while 200 printable characters are
                typed into a new window, one at a time, each after the last one's echo
  key latency   from writing a key to the last byte of its output (median per key)
  resize        bytes and cells written for 80x25 -> 100x40 (TIOCSWINSZ; the kernel
                sends SIGWINCH to the terminal's foreground group)
  peak RSS      VmHWM of the program's process (ru_maxrss is not used: after fork it
                keeps the high-water mark of the forked Python interpreter)
  idle          bytes and CPU time during one second without input

The output is parsed by a small terminal emulator (below), so "on screen" means what an
xterm would show. Runs alternate between the programs; the table shows medians. This is
a measurement, not a test: it checks no figure and its exit code says only whether
kormail could be measured.

    bench/terminal_cost.py [--kormail build/kormail] [--runs 7] [--maps]
"""

import argparse
import codecs
import errno
import fcntl
import os
import pty
import select
import shutil
import signal
import statistics
import struct
import sys
import tempfile
import termios
import time

WELCOME_TEXT = "program is the tool we use."
NANO_READY_TEXT = "[ New File ]"
TYPED = ("Korla conference listing, typed as a moderator would type it: words, "
         "digits 0123456789, punctuation (.,;:!?) and spaces. The quick brown fox "
         "jumps over the lazy dog; pack my box with five dozen liquor jugs. ")

ACS = {"j": "┘", "k": "┐", "l": "┌", "m": "└", "n": "┼", "q": "─", "t": "├", "u": "┤",
       "v": "┴", "w": "┬", "x": "│", "a": "▒", "`": "◆", "f": "°", "g": "±", "~": "·",
       "0": "█", "h": "░", "y": "≤", "z": "≥", "{": "π", "|": "≠", "}": "£"}


class Screen:
    """Just enough of xterm to know what is on screen and how many cells were written.

    As xterm, it keeps left and right margins (mode 69, DECSLRM) and says so when asked
    (DECRQM); with modes=False it answers no mode query and keeps no margins, as tmux."""

    def __init__(self, cols, rows, modes=True):
        self.cols, self.rows = cols, rows
        self.modes = modes
        self.lrmm = False     # mode 69: CSI s sets the left and right margins
        self.left, self.right = 0, cols - 1
        self.grid = [[" "] * cols for _ in range(rows)]
        self.x = self.y = 0
        self.wrap_pending = False
        self.saved = (0, 0)
        self.top, self.bottom = 0, rows - 1
        self.g = ["B", "B"]  # G0, G1 designations
        self.shift = 0        # 0: G0 (SI), 1: G1 (SO)
        self.last = " "
        self.cells_written = 0
        self.replies = []     # answers to the program's queries (DSR, DA)
        self.decoder = codecs.getincrementaldecoder("utf-8")("replace")
        self.state = "ground"
        self.seq = ""

    def text(self):
        return ["".join(row) for row in self.grid]

    def shows(self, needle):
        return any(needle in row for row in self.text())

    def resize(self, cols, rows):
        grid = [[" "] * cols for _ in range(rows)]
        for y in range(min(rows, self.rows)):
            for x in range(min(cols, self.cols)):
                grid[y][x] = self.grid[y][x]
        self.grid, self.cols, self.rows = grid, cols, rows
        self.x, self.y = min(self.x, cols - 1), min(self.y, rows - 1)
        self.top, self.bottom = 0, rows - 1
        self.left, self.right = 0, cols - 1
        self.wrap_pending = False

    # -- output from the program

    def feed(self, data):
        for ch in self.decoder.decode(data):
            self._char(ch)

    def _char(self, ch):
        st = self.state
        if st == "ground":
            if ch == "\x1b":
                self.state, self.seq = "esc", ""
            elif ord(ch) < 0x20 or ch == "\x7f":
                self._control(ch)
            else:
                self._print(ch)
        elif st == "esc":
            self._esc(ch)
        elif st == "csi":
            if "\x40" <= ch <= "\x7e":
                self.state = "ground"
                self._csi(self.seq, ch)
            elif ch == "\x1b":
                self.state, self.seq = "esc", ""
            elif ord(ch) >= 0x20:
                self.seq += ch
        elif st == "charset":
            self.g[self.seq_g] = ch
            self.state = "ground"
        elif st == "string":  # OSC, DCS, APC, PM: skipped up to BEL or ST
            if ch == "\x07":
                self.state = "ground"
            elif ch == "\x1b":
                self.state = "string_esc"
        elif st == "string_esc":
            self.state = "ground" if ch == "\\" else "string"
        elif st == "esc_skip":  # one more byte (ESC # 8, ESC SP F, ...)
            self.state = "ground"

    def _esc(self, ch):
        self.state = "ground"
        if ch == "[":
            self.state, self.seq = "csi", ""
        elif ch in "]PX^_":
            self.state = "string"
        elif ch in "()":
            self.state, self.seq_g = "charset", 0 if ch == "(" else 1
        elif ch in "*+#% ":
            self.state = "esc_skip"
        elif ch == "7":
            self.saved = (self.x, self.y)
        elif ch == "8":
            self.x, self.y = self.saved
            self.wrap_pending = False
        elif ch == "D":
            self._index()
        elif ch == "E":
            self.x = 0
            self._index()
        elif ch == "M":
            self._reverse_index()
        elif ch == "c":
            self.__init__(self.cols, self.rows, self.modes)

    def _in_margins(self):
        return self.left <= self.x <= self.right

    def _control(self, ch):
        if ch == "\r":
            self.x, self.wrap_pending = (self.left if self.x >= self.left else 0), False
        elif ch in "\n\x0b\x0c":
            self._index()
        elif ch == "\b":
            if self.wrap_pending:
                self.wrap_pending = False
            elif self.x > 0:
                self.x -= 1
        elif ch == "\t":
            self.x = min(self.cols - 1, (self.x // 8 + 1) * 8)
            self.wrap_pending = False
        elif ch == "\x0e":
            self.shift = 1
        elif ch == "\x0f":
            self.shift = 0

    def _print(self, ch):
        if self.g[self.shift] == "0":
            ch = ACS.get(ch, ch)
        inside = self._in_margins()
        if self.wrap_pending:
            self.x, self.wrap_pending = (self.left if inside else 0), False
            self._index()
        self.grid[self.y][self.x] = ch
        self.cells_written += 1
        self.last = ch
        if self.x == (self.right if inside else self.cols - 1):
            self.wrap_pending = True
        else:
            self.x += 1

    def _index(self):
        self.wrap_pending = False
        if self.y == self.bottom:
            if self._in_margins():
                self._scroll_up(self.top, self.bottom, 1)
        elif self.y < self.rows - 1:
            self.y += 1

    def _reverse_index(self):
        self.wrap_pending = False
        if self.y == self.top:
            if self._in_margins():
                self._scroll_down(self.top, self.bottom, 1)
        elif self.y > 0:
            self.y -= 1

    def _blank(self):
        return [" "] * self.cols

    def _scroll_up(self, top, bottom, n):
        """Rows top..bottom move up n within the left and right margins."""
        left, right = self.left, self.right + 1
        for _ in range(min(n, bottom - top + 1)):
            for y in range(top, bottom):
                self.grid[y][left:right] = self.grid[y + 1][left:right]
            self.grid[bottom][left:right] = [" "] * (right - left)

    def _scroll_down(self, top, bottom, n):
        left, right = self.left, self.right + 1
        for _ in range(min(n, bottom - top + 1)):
            for y in range(bottom, top, -1):
                self.grid[y][left:right] = self.grid[y - 1][left:right]
            self.grid[top][left:right] = [" "] * (right - left)

    def _csi(self, seq, final):
        private = seq[:1] if seq[:1] in ("?", ">", "<", "=") else ""
        body = seq[len(private):].rstrip(" !\"#$%&'()*+,-./")
        intermediate = seq[len(private) + len(body):]
        try:
            params = [int(p) if p else 0 for p in body.split(";")] if body else []
        except ValueError:
            return
        p1 = params[0] if params and params[0] > 0 else 1
        p0 = params[0] if params else 0
        if intermediate == "$" and final == "p" and private == "?" and self.modes:
            # DECRQM, answered as xterm does: 69 known (1 set, 2 reset), others unknown (0).
            mode = params[0] if params else 0
            value = (1 if self.lrmm else 2) if mode == 69 else 0
            self.replies.append(f"\x1b[?{mode};{value}$y".encode())
            return
        if intermediate:
            return  # DECSCUSR and kin: nothing to show
        if private:
            if final in "hl" and private == "?" and 69 in params and self.modes:
                self.lrmm = final == "h"
                self.left, self.right = 0, self.cols - 1
            if final in "hl" and private == "?":
                if any(p in (47, 1047, 1049) for p in params) and final == "h":
                    self.grid = [self._blank() for _ in range(self.rows)]
            elif final == "c" and private == ">":
                self.replies.append(b"\x1b[>0;0;0c")
            return
        # As in xterm, a pending wrap survives renditions, reports and repeats (REP prints
        # through the wrap like any character); moves and edits clear it.
        if final not in "mncbtq":
            self.wrap_pending = False
        if final == "A":
            self.y = max(self.top if self.y >= self.top else 0, self.y - p1)
        elif final in "Be":
            self.y = min(self.bottom if self.y <= self.bottom else self.rows - 1, self.y + p1)
        elif final in "Ca":
            self.x = min(self.cols - 1, self.x + p1)
        elif final == "D":
            self.x = max(0, self.x - p1)
        elif final == "E":
            self.x, self.y = 0, min(self.rows - 1, self.y + p1)
        elif final == "F":
            self.x, self.y = 0, max(0, self.y - p1)
        elif final in "G`":
            self.x = min(self.cols - 1, p1 - 1)
        elif final == "d":
            self.y = min(self.rows - 1, p1 - 1)
        elif final in "Hf":
            row = params[0] if params and params[0] > 0 else 1
            col = params[1] if len(params) > 1 and params[1] > 0 else 1
            self.y, self.x = min(self.rows, row) - 1, min(self.cols, col) - 1
        elif final == "J":
            if p0 == 0:
                self.grid[self.y][self.x:] = [" "] * (self.cols - self.x)
                for y in range(self.y + 1, self.rows):
                    self.grid[y] = self._blank()
            elif p0 == 1:
                self.grid[self.y][:self.x + 1] = [" "] * (self.x + 1)
                for y in range(self.y):
                    self.grid[y] = self._blank()
            else:
                self.grid = [self._blank() for _ in range(self.rows)]
        elif final == "K":
            row = self.grid[self.y]
            if p0 == 0:
                row[self.x:] = [" "] * (self.cols - self.x)
            elif p0 == 1:
                row[:self.x + 1] = [" "] * (self.x + 1)
            else:
                self.grid[self.y] = self._blank()
        elif final == "X":
            n = min(p1, self.cols - self.x)
            self.grid[self.y][self.x:self.x + n] = [" "] * n
        elif final == "@":
            row = self.grid[self.y]
            n = min(p1, self.cols - self.x)
            row[self.x:self.x] = [" "] * n
            del row[self.cols:]
        elif final == "P":
            row = self.grid[self.y]
            n = min(p1, self.cols - self.x)
            del row[self.x:self.x + n]
            row.extend([" "] * n)
        elif final == "L":
            if self.top <= self.y <= self.bottom and self._in_margins():
                self._scroll_down(self.y, self.bottom, p1)
                self.x = self.left
        elif final == "M":
            if self.top <= self.y <= self.bottom and self._in_margins():
                self._scroll_up(self.y, self.bottom, p1)
                self.x = self.left
        elif final == "S":
            self._scroll_up(self.top, self.bottom, p1)
        elif final == "T" and len(params) <= 1:
            self._scroll_down(self.top, self.bottom, p1)
        elif final == "b":
            for _ in range(p1):
                self._print(self.last)
        elif final == "r":
            top = params[0] if params and params[0] > 0 else 1
            bottom = params[1] if len(params) > 1 and params[1] > 0 else self.rows
            if top < bottom <= self.rows:
                self.top, self.bottom = top - 1, bottom - 1
                self.x = self.y = 0
        elif final == "s" and self.lrmm:  # DECSLRM
            left = params[0] if params and params[0] > 0 else 1
            right = params[1] if len(params) > 1 and params[1] > 0 else self.cols
            if left < right <= self.cols:
                self.left, self.right = left - 1, right - 1
                self.x = self.y = 0
        elif final == "s":
            self.saved = (self.x, self.y)
        elif final == "u":
            self.x, self.y = self.saved
        elif final == "n":
            if p0 == 6:
                self.replies.append(f"\x1b[{self.y + 1};{self.x + 1}R".encode())
            elif p0 == 5:
                self.replies.append(b"\x1b[0n")
        elif final == "c" and p0 == 0:
            self.replies.append(b"\x1b[?62;22c")


class Session:
    """One program on a pseudo-terminal: its output is read as timestamped chunks."""

    def __init__(self, argv, cols, rows, workdir):
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": workdir,
               "TERM": "xterm-256color", "LC_ALL": "C.UTF-8"}
        self.screen = Screen(cols, rows)
        self.total = 0
        self.exited = None
        self.t0 = time.perf_counter()
        pid, fd = pty.fork()
        if pid == 0:
            try:
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
                os.chdir(workdir)
                os.execve(argv[0], argv, env)
            finally:
                os._exit(127)
        self.pid, self.fd = pid, fd
        os.set_blocking(fd, False)

    def feed(self, chunks):
        """Feeds the (time, bytes) chunks read to the emulator and answers its queries."""
        for _, data in chunks:
            self.screen.feed(data)
        for reply in self.screen.replies:
            os.write(self.fd, reply)
        self.screen.replies.clear()

    def _read_ready(self, timeout):
        """Reads what is there within timeout seconds: [(time, bytes)], or [] if none."""
        chunks = []
        try:
            ready, _, _ = select.select([self.fd], [], [], max(0.0, timeout))
        except InterruptedError:
            return chunks
        if not ready:
            return chunks
        while True:
            try:
                data = os.read(self.fd, 65536)
            except BlockingIOError:
                break
            except OSError as e:  # EIO: the program closed the terminal (ended)
                if e.errno == errno.EIO:
                    self._reap()
                    break
                raise
            if not data:
                self._reap()
                break
            chunks.append((time.perf_counter(), data))
        return chunks

    def burst(self, first_timeout, quiet):
        """Waits up to first_timeout for output, then reads until quiet seconds pass
        without any. Returns (bytes, time of the last chunk or None). The emulator is
        fed afterwards so its work does not delay the time stamps."""
        chunks = self._read_ready(first_timeout)
        while chunks and self.exited is None:
            more = self._read_ready(quiet)
            if not more:
                break
            chunks.extend(more)
        self.feed(chunks)
        n = sum(len(d) for _, d in chunks)
        self.total += n
        return n, (chunks[-1][0] if chunks else None)

    def wait_for_text(self, needle, timeout, quiet):
        """Reads bursts until needle is on screen; returns the time the burst ended."""
        deadline = time.perf_counter() + timeout
        while time.perf_counter() < deadline and self.exited is None:
            n, end = self.burst(deadline - time.perf_counter(), quiet)
            if n and self.screen.shows(needle):
                return end
        return None

    def key(self, data, quiet, timeout=2.0):
        """Writes one key; returns (bytes written in answer, seconds to the last byte)."""
        sent = time.perf_counter()
        os.write(self.fd, data)
        n, end = self.burst(timeout, quiet)
        return n, (end - sent if end is not None else None)

    def resize(self, cols, rows, quiet):
        before = [row[:] for row in self.screen.grid]
        self.screen.resize(cols, rows)
        written0 = self.screen.cells_written
        # The kernel sends SIGWINCH to the foreground process group on a size change.
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        n, _ = self.burst(1.0, quiet)
        if n == 0 and self.exited is None:
            os.kill(self.pid, signal.SIGWINCH)
            n, _ = self.burst(1.0, quiet)
        grown = [[" "] * cols for _ in range(rows)]
        for y in range(min(rows, len(before))):
            for x in range(min(cols, len(before[y]))):
                grown[y][x] = before[y][x]
        changed = sum(1 for y in range(rows) for x in range(cols)
                      if grown[y][x] != self.screen.grid[y][x])
        return n, self.screen.cells_written - written0, changed

    def status(self, field):
        try:
            with open(f"/proc/{self.pid}/status") as f:
                for line in f:
                    if line.startswith(field + ":"):
                        return int(line.split()[1])
        except OSError:
            pass
        return None

    def cpu_seconds(self):
        try:
            with open(f"/proc/{self.pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
        except (OSError, IndexError, ValueError):
            return None

    def maps(self):
        """Resident KB per mapping (library, [heap], [stack], anonymous), largest first."""
        sizes, name = {}, None
        try:
            with open(f"/proc/{self.pid}/smaps") as f:
                for line in f:
                    head = line.split()
                    if not head:
                        continue
                    if not head[0].endswith(":"):
                        name = os.path.basename(head[5]) if len(head) > 5 else "[anon]"
                    elif head[0] == "Rss:":
                        sizes[name] = sizes.get(name, 0) + int(head[1])
        except OSError:
            return []
        return sorted(sizes.items(), key=lambda kv: -kv[1])

    def _reap(self):
        if self.exited is None:
            try:
                pid, status = os.waitpid(self.pid, os.WNOHANG)
            except ChildProcessError:
                pid, status = self.pid, 0
            if pid:
                self.exited = status

    def close(self):
        for sig in (signal.SIGTERM, signal.SIGKILL):
            if self.exited is not None:
                break
            try:
                os.kill(self.pid, sig)
            except ProcessLookupError:
                pass
            deadline = time.perf_counter() + 2.0
            while self.exited is None and time.perf_counter() < deadline:
                self._read_ready(0.05)
                self._reap()
        if self.exited is None:
            os.waitpid(self.pid, 0)
        os.close(self.fd)


class Program:
    def __init__(self, name, argv, ready_text, open_window):
        self.name, self.argv, self.ready_text, self.open_window = name, argv, ready_text, open_window


def measure(prog, args):
    """One run of one program; returns a dict of figures, or {"error": text}."""
    workdir = tempfile.mkdtemp(prefix=f"termcost-{prog.name}-")
    s = Session(prog.argv, 80, 25, workdir)
    r = {}
    try:
        end = s.wait_for_text(prog.ready_text, args.timeout, args.quiet)
        if end is None:
            s.burst(0.2, args.quiet)
            why = f"exited with status {s.exited}" if s.exited is not None else "timed out"
            last = [line.rstrip() for line in s.screen.text() if line.strip()]
            return {"error": f"{prog.name}: no first frame ({why}); screen: {last[-3:]}"}
        r["first_frame_ms"] = (end - s.t0) * 1000
        r["first_frame_bytes"] = s.total

        for keys in prog.open_window:
            s.key(keys, args.quiet)
        per_key, latency, silent = [], [], 0
        text = (TYPED * (args.chars // len(TYPED) + 1))[:args.chars]
        for ch in text:
            n, dt = s.key(ch.encode(), args.quiet)
            per_key.append(n)
            if dt is None:
                silent += 1
            else:
                latency.append(dt * 1000)
        tail = text.rstrip()[-12:]
        r["typed_on_screen"] = s.screen.shows(tail)
        r["bytes_per_char"] = sum(per_key) / len(per_key)
        r["bytes_per_char_max"] = max(per_key)
        # Before the line reaches the window's right edge (no horizontal scrolling yet).
        r["bytes_per_char_short"] = sum(per_key[:60]) / len(per_key[:60])
        r["no_echo"] = silent
        r["latency_ms"] = statistics.median(latency) if latency else float("nan")
        r["latency_p90_ms"] = (statistics.quantiles(latency, n=10)[-1]
                               if len(latency) >= 10 else float("nan"))

        r["resize_bytes"], r["resize_cells"], r["resize_changed"] = s.resize(100, 40, args.quiet)

        cpu0 = s.cpu_seconds()
        n, _ = s.burst(args.idle, args.idle)
        cpu1 = s.cpu_seconds()
        r["idle_bytes"] = n
        r["idle_cpu_ms"] = (cpu1 - cpu0) * 1000 if cpu0 is not None and cpu1 is not None else float("nan")

        r["peak_rss_kb"] = s.status("VmHWM")
        if args.maps:
            r["maps"] = s.maps()
        if s.exited is not None:
            r["note"] = f"{prog.name} ended during the run (status {s.exited})"
        return r
    finally:
        s.close()
        shutil.rmtree(workdir, ignore_errors=True)


ROWS = [  # key, label, target (None: shown for information)
    ("first_frame_ms", "first frame (ms)", "<= ref"),
    ("bytes_per_char", "bytes per typed character", "<= ref"),
    ("latency_ms", "key latency, median per key (ms)", "<= ref"),
    ("resize_bytes", "resize 80x25 -> 100x40 (bytes)", None),
    ("resize_cells", "resize: cells written", "<= 4000"),
    ("peak_rss_kb", "peak RSS (KB)", "<= ref"),
    ("first_frame_bytes", "first frame (bytes)", None),
    ("bytes_per_char_short", "bytes per character, first 60", None),
    ("bytes_per_char_max", "bytes for the costliest key", None),
    ("latency_p90_ms", "key latency, 90th percentile (ms)", None),
    ("resize_changed", "resize: cells that changed", None),
    ("idle_bytes", "idle 1 s: bytes written", None),
    ("idle_cpu_ms", "idle 1 s: CPU (ms)", None),
]


def fmt(v):
    if v is None or v != v:
        return "-"
    if isinstance(v, int):
        return str(v)
    if isinstance(v, float) and not v.is_integer() or abs(v) < 10:
        return f"{v:.2f}" if abs(v) < 100 else f"{v:.1f}"
    return f"{v:.0f}"


def report(results, names, args):
    main, ref = names[0], (names[1] if len(names) > 1 else None)

    def med(name, key):
        vals = [r[key] for r in results[name] if r.get(key) is not None and r[key] == r[key]]
        return statistics.median(vals) if vals else None

    runs = {n: len(results[n]) for n in names}
    print(f"\nTerminal cost: 80x25 pty, TERM=xterm-256color, LC_ALL=C.UTF-8, {args.chars} typed "
          f"characters; medians of {', '.join(f'{runs[n]} {n}' for n in names)} runs\n")
    header = f"{'':36}{main:>10}"
    if ref:
        header += f"{ref:>10}{'ratio':>8}  target"
    print(header)
    for key, label, target in ROWS:
        a = med(main, key)
        line = f"{label:36}{fmt(a):>10}"
        if ref:
            b = med(ref, key)
            ratio = fmt(a / b) if a is not None and b else "-"
            line += f"{fmt(b):>10}{ratio:>8}"
        if target and (ref or "ref" not in target):
            limit = 4000 if target == "<= 4000" else (med(ref, key) if ref else None)
            verdict = "" if a is None or limit is None else ("  met" if a <= limit else "  MISSED")
            line += f"  {target.replace('ref', ref or 'ref')}{verdict}"
        print(line)
    for n in names:
        for r in results[n]:
            if not r.get("typed_on_screen", True) or r.get("no_echo") or r.get("note"):
                print(f"note: {n}: typed text on screen {r.get('typed_on_screen')}, "
                      f"keys without echo {r.get('no_echo')}; {r.get('note', '')}")
                break
    if args.maps:
        for n in names:
            maps = results[n][-1].get("maps") if results[n] else None
            if maps:
                total = sum(kb for _, kb in maps)
                print(f"\nresident memory of {n} by mapping (last run, {total} KB):")
                for name, kb in maps[:12]:
                    print(f"  {kb:8} KB  {name}")
    sys.stdout.flush()


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("kormail_path", nargs="?", default="build/kormail",
                    help="the program to measure (default build/kormail)")
    ap.add_argument("--kormail", dest="kormail_opt", metavar="PATH",
                    help="the program to measure, as an option (overrides the positional path)")
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--chars", type=int, default=200, help="characters typed per run")
    ap.add_argument("--nano", default=shutil.which("nano") or "",
                    help="the reference editor (default: nano on PATH; '' for none)")
    ap.add_argument("--quiet", type=float, default=0.025,
                    help="seconds without output that end a burst (default 0.025)")
    ap.add_argument("--idle", type=float, default=1.0, help="seconds of idle measured")
    ap.add_argument("--timeout", type=float, default=10.0, help="seconds to wait for a first frame")
    ap.add_argument("--maps", action="store_true", help="show resident memory by mapping")
    args = ap.parse_args()

    kormail = os.path.abspath(args.kormail_opt or args.kormail_path)
    # Enter closes the welcome dialog; Alt+F (Esc f, as xterm sends it) N opens a new window.
    programs = [Program("kormail", [kormail], WELCOME_TEXT, [b"\r", b"\x1bf", b"n"])]
    if args.nano:
        # No rc files, a new file: the status bar says "[ New File ]" once drawn.
        programs.append(Program("nano", [os.path.abspath(args.nano), "--ignorercfiles", "bench.txt"],
                                NANO_READY_TEXT, []))
    else:
        print("nano is not installed: only kormail's own figures are shown", file=sys.stderr)

    results = {p.name: [] for p in programs}
    errors = []
    for i in range(args.runs):
        for p in (programs if i % 2 == 0 else programs[::-1]):
            r = measure(p, args)
            if "error" in r:
                errors.append(r["error"])
                print(r["error"], file=sys.stderr)
            else:
                results[p.name].append(r)
        print(f"run {i + 1}/{args.runs} done", file=sys.stderr)
        if not results["kormail"] and i == 0:
            break  # kormail does not start: no point in more runs
    names = [p.name for p in programs if results[p.name]]
    if not names:
        return 1
    if names[0] != "kormail":
        print("kormail could not be measured; nano's figures alone:", file=sys.stderr)
    report(results, names, args)
    return 0 if results["kormail"] else 1


if __name__ == "__main__":
    sys.exit(main())
