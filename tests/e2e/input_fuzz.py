#!/usr/bin/env python3
"""Input fuzz for kormail through a pseudo-terminal.

input_fuzz.py BINARY DIR --seed N [--rounds R] [--seconds S]

Runs BINARY in DIR as a job of a small job-control shell (a session of its own on a fresh
pty, the program in its own process group in the foreground), then sends it R rounds (at
most S seconds) of seeded input: random bytes with every control character in the
alphabet (Ctrl+Z, Ctrl+C, Ctrl+\\ among them), key and other escape sequences, mouse
reports with wild coordinates, bracketed pastes up to about 1 MB, and resizes from 1x1 to
1000x400. A stop (Ctrl+Z typed) is continued at once, as a user's fg would. At the end the
program must still run and must quit cleanly (Alt+X, No to each save question, status 0).

Nothing typed holds a '/' or a '~', so no name the program is given can leave DIR's tree
by itself; run as root, the program runs as nobody. Exit status 0 when the program
survived, 1 with the reason otherwise.
"""
import argparse
import errno
import fcntl
import os
import pwd
import random
import re
import select
import signal
import struct
import sys
import termios
import threading
import time

CONTROLS = bytes(range(0x20)) + b"\x7f"
# Printable ASCII without the characters that make a name absolute or home-relative.
PRINTABLE = bytes(c for c in range(0x20, 0x7F) if c not in b"/~")
KEYS = [
    b"\x1b[A", b"\x1b[B", b"\x1b[C", b"\x1b[D", b"\x1b[H", b"\x1b[F", b"\x1b[5~", b"\x1b[6~",
    b"\x1b[2~", b"\x1b[3~", b"\x1bOP", b"\x1bOQ", b"\x1bOR", b"\x1bOS", b"\x1b[15~", b"\x1b[17~",
    b"\x1b[18~", b"\x1b[19~", b"\x1b[20~", b"\x1b[21~", b"\x1b[23~", b"\x1b[24~", b"\x1b[1;2A",
    b"\x1b[1;5C", b"\x1b[1;2D", b"\x1b[3;5~", b"\x1b[2;5~", b"\x1b[Z", b"\x1b", b"\r", b"\t",
    b"\x1bf", b"\x1be", b"\x1bs", b"\x1bl", b"\x1bw", b"\x1bo", b"\x1bh", b"\x1b1", b"\x1b2",
]
PASTE_END = b"\x1b[201~"


def control_bytes(rng, n, signal_keys=0.15):
    """Bytes with the control characters well represented, the signal keys most."""
    out = bytearray()
    for _ in range(n):
        r = rng.random()
        if r < signal_keys:
            out.append(rng.choice(b"\x1a\x03\x1c"))
        elif r < 0.35:
            out.append(rng.choice(CONTROLS))
        elif r < 0.75:
            out.append(rng.choice(PRINTABLE))
        elif r < 0.9:
            out += chr(rng.choice([0xE9, 0x20AC, 0x2500, 0x1F600, 0x85, 0x9B, 0xFFFD])).encode()
        else:
            out.append(rng.randrange(0x80, 0x100))
    return bytes(out)


def csi(rng):
    params = "".join(rng.choice("0123456789;:<?>=") for _ in range(rng.randrange(0, 12)))
    final = bytes([rng.randrange(0x40, 0x7F)]) if rng.random() < 0.9 else b""
    return b"\x1b[" + params.encode() + final


def mouse(rng):
    b = rng.choice([0, 1, 2, 3, 32, 33, 35, 64, 65, 4, 8, 16, rng.randrange(0, 256)])
    big = lambda: rng.choice([0, 1, 2, rng.randrange(1, 300), rng.randrange(1, 100000), 2**31, 10**12])
    if rng.random() < 0.7:
        return b"\x1b[<%d;%d;%d%c" % (b, big(), big(), rng.choice(b"Mm"))
    return b"\x1b[M" + bytes([rng.randrange(0, 256) for _ in range(3)])


def paste(rng, budget):
    r = rng.random()
    size = rng.randrange(0, 200) if r < 0.8 else rng.randrange(200, 20000) if r < 0.95 else rng.randrange(20000, 1 << 20)
    size = min(size, budget)
    body = bytearray()
    while len(body) < size:
        piece = rng.random()
        if piece < 0.6:
            body += control_bytes(rng, min(64, size - len(body)) or 1)
        elif piece < 0.8:
            body += bytes(rng.choice(PRINTABLE) for _ in range(min(200, size - len(body)) or 1))
        elif piece < 0.9:
            body += rng.choice(KEYS)
        else:
            body += csi(rng)
    body = bytes(body).replace(PASTE_END, b"")
    end = PASTE_END if rng.random() < 0.97 else b""  # now and then a paste never ends
    return b"\x1b[200~" + body + end


class Shell:
    """The job-control shell: a session leader that runs the program in the foreground."""

    def __init__(self, binary, cwd, env, drop_to):
        self.master, slave = os.openpty()
        status_r, status_w = os.pipe()
        control_r, self.control = os.pipe()
        self.pid = os.fork()
        if self.pid == 0:
            os.close(self.master)
            os.close(status_r)
            os.close(self.control)
            self._run(slave, status_w, control_r, binary, cwd, env, drop_to)
            os._exit(0)
        os.close(slave)
        os.close(status_w)
        os.close(control_r)
        self.status = os.fdopen(status_r, "r")

    def run_again(self):
        """The program quit: start it again."""
        os.write(self.control, b"R")

    def last_run(self):
        """The program that runs now is the last: when it quits, the shell ends too."""
        os.write(self.control, b"E")
        fcntl.fcntl(self.master, fcntl.F_SETFL, fcntl.fcntl(self.master, fcntl.F_GETFL) | os.O_NONBLOCK)

    @staticmethod
    def _run(slave, status_w, control_r, binary, cwd, env, drop_to):
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
        for sig in (signal.SIGTSTP, signal.SIGTTOU, signal.SIGTTIN, signal.SIGINT, signal.SIGQUIT):
            signal.signal(sig, signal.SIG_IGN)
        me = os.getpgrp()
        report = lambda line: os.write(status_w, (line + "\n").encode())
        # A quit the fuzz typed (a menu's Exit) is the program's right: it is started again
        # when the harness asks, which it does once it has stopped typing into the old one.
        while Shell._job(slave, me, report, binary, cwd, env, drop_to):
            if os.read(control_r, 1) != b"R":
                return

    @staticmethod
    def _job(slave, me, report, binary, cwd, env, drop_to):
        """Runs the program once; True when it quit with status 0."""
        child = os.fork()
        if child == 0:
            os.setpgid(0, 0)
            os.tcsetpgrp(slave, os.getpid())
            for sig in (signal.SIGTSTP, signal.SIGTTOU, signal.SIGTTIN, signal.SIGINT, signal.SIGQUIT):
                signal.signal(sig, signal.SIG_DFL)
            for fd in (0, 1, 2):
                os.dup2(slave, fd)
            os.chdir(cwd)
            if drop_to:
                os.setgroups([])
                os.setgid(drop_to[1])
                os.setuid(drop_to[0])
            try:
                os.execve(binary, [binary], env)
            finally:
                os._exit(127)
        os.setpgid(child, child)
        os.tcsetpgrp(slave, child)
        report("START %d" % child)
        while True:
            try:
                _, status = os.waitpid(child, os.WUNTRACED)
            except InterruptedError:
                continue
            if os.WIFSTOPPED(status):
                # The shell's part of a stop: take the terminal back, then fg.
                os.tcsetpgrp(slave, me)
                report("STOP")
                time.sleep(0.005)
                os.tcsetpgrp(slave, child)
                os.killpg(child, signal.SIGCONT)
                continue
            if os.WIFEXITED(status):
                report("EXIT %d" % os.WEXITSTATUS(status))
                return os.WEXITSTATUS(status) == 0
            report("SIGNAL %d" % os.WTERMSIG(status))
            return False


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("dir")
    ap.add_argument("--seed", type=int, required=True)
    ap.add_argument("--rounds", type=int, default=400)
    ap.add_argument("--seconds", type=float, default=5.0)
    args = ap.parse_args()
    rng = random.Random(args.seed)
    binary = os.path.abspath(args.binary)
    cwd = os.path.abspath(args.dir)

    drop_to = None
    if os.getuid() == 0:
        nobody = pwd.getpwnam("nobody")
        drop_to = (nobody.pw_uid, nobody.pw_gid)
        os.chmod(cwd, 0o777)
    env = {k: v for k, v in os.environ.items() if k in ("PATH", "KORMAIL_CHECK_PAINT")}
    env.update(TERM="xterm-256color", LC_ALL="C.UTF-8", HOME=cwd, XDG_CONFIG_HOME=os.path.join(cwd, "config"),
               SHELL="/nonexistent/shell", ESCDELAY="25")

    shell = Shell(binary, cwd, env, drop_to)
    events = []  # lines from the shell
    tail = bytearray()  # the last of the program's output, for a report

    def read_status():
        for line in shell.status:
            events.append(line.strip())

    def drain():
        while True:
            try:
                r, _, _ = select.select([shell.master], [], [], 0.5)
                if r:
                    data = os.read(shell.master, 1 << 16)
                    if not data:
                        return
                    tail.extend(data)
                    del tail[:-65536]
            except OSError as e:
                if e.errno in (errno.EAGAIN, errno.EINTR):
                    continue
                return

    threading.Thread(target=read_status, daemon=True).start()
    threading.Thread(target=drain, daemon=True).start()

    def ended():
        """The first end other than a quit, or None."""
        return next((e for e in events if e.startswith(("EXIT", "SIGNAL")) and e != "EXIT 0"), None)

    def running():
        """A program runs: every quit was followed by a start."""
        return sum(e.startswith("START") for e in events) > events.count("EXIT 0")

    def fail(why):
        modes = termios.tcgetattr(shell.master)[3]
        why += " (the terminal: %s)" % " ".join(
            ("" if modes & flag else "-") + name for flag, name in ((termios.ICANON, "icanon"), (termios.ISIG, "isig"), (termios.ECHO, "echo")))
        shown = [e for e in events if e != "STOP"]
        print("input_fuzz seed %d: %s (%d stops; shell: %s)" % (args.seed, why, events.count("STOP"), shown),
              file=sys.stderr)
        # The text of the last screens, without the escape sequences.
        text = re.sub(rb"\x1b(\[[0-9;?<>= ]*[@-~]|[()][0-9A-B]|[=>78])", b" ", bytes(tail))
        print("last output: %s" % text[-2000:].decode("utf-8", "replace"), file=sys.stderr)
        sys.stderr.flush()
        for e in events:
            if e.startswith("START"):
                try:
                    os.killpg(int(e.split()[1]), signal.SIGKILL)
                except OSError:
                    pass
        try:
            os.kill(shell.pid, signal.SIGKILL)
        except OSError:
            pass
        os._exit(1)

    def write(data, stall_s=30.0):
        """Writes all of data while the program reads it; fails when it stops reading. (A
        write to a pty's master can block whatever its flags say: a thread of its own.)"""
        done = threading.Event()

        def writer():
            view = memoryview(data)
            while view:
                try:
                    view = view[os.write(shell.master, view[:4096]):]
                    progress[0] = time.monotonic()
                except BlockingIOError:
                    select.select([], [shell.master], [], 0.05)
                except OSError:
                    break
            done.set()

        progress[0] = time.monotonic()
        threading.Thread(target=writer, daemon=True).start()
        while not done.wait(0.05):
            if ended():
                fail("the program ended: " + ended())
            if time.monotonic() - progress[0] > stall_s:
                fail("the program stopped reading its input")

    progress = [0.0]

    def resize(cols, rows):
        fcntl.ioctl(shell.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))

    deadline = time.monotonic() + 10
    while not any(e.startswith("START") for e in events):
        if time.monotonic() > deadline:
            fail("the shell did not start the program")
        time.sleep(0.01)
    resize(80, 25)

    def raw_again():
        modes = termios.tcgetattr(shell.master)[3]
        return not modes & termios.ICANON

    def type_keys(data):
        """Writes data typed outside a paste. Each Ctrl+Z stops the program: what follows
        waits until the shell has continued it and it has its modes again, as a user's next
        key would (while it is stopped the keyboard is the shell's)."""
        while data:
            at = data.find(b"\x1a")
            if at < 0 or in_paste[0]:
                write(data)
                return
            before = events.count("STOP")
            write(data[:at + 1])
            data = data[at + 1:]
            deadline = time.monotonic() + 2
            while not (events.count("STOP") > before and raw_again()) and time.monotonic() < deadline:
                if ended():
                    fail("the program ended: " + ended())
                time.sleep(0.001)

    def ready():
        """Waits until a program has the terminal in its modes: typing goes on only then, as
        a user's would. While a program starts or ends the terminal is in the shell's modes
        and a Ctrl+C is the end of it, as of any program. After a quit typed, the next
        program is started."""
        deadline = time.monotonic() + 20
        while not (running() and raw_again()):
            if not running() and events.count("EXIT 0") > asked[0]:
                asked[0] += 1
                shell.run_again()
            if ended():
                fail("the program ended: " + ended())
            if time.monotonic() > deadline:
                fail("the program did not take the terminal after a start")
            time.sleep(0.005)

    asked = [0]  # starts asked of the shell
    in_paste = [False]  # an unended paste was sent: what follows is pasted text
    budget = 3 << 20  # paste bytes in all
    last = b""
    start = time.monotonic()
    rounds = 0
    while rounds < args.rounds and time.monotonic() - start < args.seconds:
        rounds += 1
        if not running():
            in_paste[0] = False
        ready()
        kind = rng.random()
        if kind < 0.35:
            # Outside a paste each Ctrl+Z is a stop and a continue: fewer of them.
            data = control_bytes(rng, rng.randrange(1, 40), 0.03)
        elif kind < 0.55:
            data = b"".join(rng.choice(KEYS) for _ in range(rng.randrange(1, 6)))
        elif kind < 0.65:
            data = csi(rng)
        elif kind < 0.8:
            data = b"".join(mouse(rng) for _ in range(rng.randrange(1, 8)))
        elif kind < 0.9:
            data = paste(rng, budget)
            budget -= len(data)
        else:
            if rng.random() < 0.3:
                resize(rng.randrange(1, 1001), rng.randrange(1, 401))
            else:
                resize(rng.randrange(1, 200), rng.randrange(1, 70))
            data = b""
        # Alt+X would end the program as asked, and Alt+Ctrl+Z is not a stop: not typed.
        for alt in (b"x", b"X", b"\x1a"):
            data = data.replace(b"\x1b" + alt, b"\x1b.")
            if last.endswith(b"\x1b") and data[:1] == alt:
                data = b"." + data[1:]
        if data.startswith(b"\x1b[200~"):
            write(data)
            in_paste[0] = not data.endswith(PASTE_END)
        elif data:
            type_keys(data)
        if data:
            last = data
        if rng.random() < 0.1:
            time.sleep(0.03)  # now and then a pause longer than the Esc delay

    if ended():
        fail("the program ended: " + ended())
    ready()
    stops, quits = events.count("STOP"), events.count("EXIT 0")
    # Quit: end any paste and any mouse drag (a press held keeps the keys from the views, as
    # a held button does), close dialogs and menus, then Alt+X and No to each question.
    shell.last_run()
    resize(80, 25)
    write(PASTE_END)
    quit_deadline = time.monotonic() + 20
    while running() and not ended():
        if time.monotonic() > quit_deadline:
            fail("the program did not quit")
        write(b"\x1b[<0;1;1m\x1b[<1;1;1m\x1b[<2;1;1m\x1b[M#!!")
        for _ in range(3):
            write(b"\x1b")
            time.sleep(0.06)
        write(b"\x1bx")
        time.sleep(0.3)
        if not ended():
            write(b"n")
            time.sleep(0.3)
    if ended():
        fail("the program did not quit cleanly: " + ended())
    try:
        os.waitpid(shell.pid, 0)
    except OSError:
        pass
    print("input_fuzz seed %d: %d rounds in %.1f s, %d stops, %d quits typed, alive at the end and quit cleanly"
          % (args.seed, rounds, time.monotonic() - start, stops, quits))


if __name__ == "__main__":
    main()
