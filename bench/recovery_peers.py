#!/usr/bin/env python3
"""Crash recovery in kormail, side by side with micro and vim.tiny when they are installed.

Each program runs in tmux (80x25, LC_ALL=C.UTF-8, HOME and XDG_STATE_HOME a fresh scratch
directory) on a file named on the command line, and is killed with SIGKILL:

  keys lost      100 characters typed in one burst at the top of a small file, then a
                 pause of 0.5, 3 or 10 s, then the kill: how many of the 100 the program's
                 recovery file (kormail: its recovery copy; micro: its backup in
                 ~/.config/micro/backups; vim: its swap file) lacks afterwards
  copy MB        one key typed into a file of 1 or 200 MB: from the key to the recovery
                 file complete (as large as the text, or no longer growing for 1 s), which
                 includes the program's pause before it writes
  key during     in a second run, a key typed as soon as the recovery file starts to be
                 written: key to its echo on screen (tmux capture, 10 ms polling), so what
                 the write costs a key

vim.tiny runs as "vim.tiny -u NONE -N -i NONE" (no vimrc or viminfo; swap file on), micro as
"micro" with its defaults (backups on). This is a measurement, not a test: it checks no
figure.

    bench/recovery_peers.py [build/kormail] [--sizes 1,200] [--pauses 0.5,3,10]
"""

import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time

TYPED = "KQZ" + "".join(chr(ord("a") + i % 26) for i in range(97))


class Run:
    def __init__(self, name, argv, scratch):
        self.name, self.scratch = name, scratch
        self.sock = "recbench-%d" % os.getpid()
        env = f"HOME='{scratch}' XDG_STATE_HOME='{scratch}/state' XDG_CONFIG_HOME='{scratch}/config' LC_ALL=C.UTF-8 TERM=tmux-256color"
        cmd = f"cd '{scratch}' && {env} sh -c 'echo $$ > .pid; exec {argv}'; sleep 600"
        subprocess.run(["tmux", "-L", self.sock, "-f", "/dev/null", "new-session", "-d", "-x", "80",
                        "-y", "25", "-s", "main", cmd], check=True)
        self.pid = None
        for _ in range(500):
            try:
                self.pid = int(open(os.path.join(scratch, ".pid")).read())
                break
            except (OSError, ValueError):
                time.sleep(0.01)

    def screen(self):
        return subprocess.run(["tmux", "-L", self.sock, "capture-pane", "-p", "-t", "main"],
                              capture_output=True, text=True).stdout

    def wait(self, text, timeout=120):
        end = time.time() + timeout
        while time.time() < end:
            if text in self.screen():
                return True
            time.sleep(0.01)
        return False

    def keys(self, *k, literal=False):
        subprocess.run(["tmux", "-L", self.sock, "send-keys", "-t", "main"] + (["-l", "--"] if literal else []) + list(k))

    def kill(self):
        if self.pid:
            try:
                os.kill(self.pid, 9)
            except ProcessLookupError:
                pass
            for _ in range(500):
                try:
                    os.kill(self.pid, 0)
                    time.sleep(0.01)
                except ProcessLookupError:
                    break
        subprocess.run(["tmux", "-L", self.sock, "kill-server"], capture_output=True)


def recovery_files(name, scratch, fname):
    if name == "kormail":
        return glob.glob(os.path.join(scratch, "state/kormail/recovery/*.copy"))
    if name == "micro":
        return glob.glob(os.path.join(scratch, "config/micro/backups/*")) + \
               glob.glob(os.path.join(scratch, ".config/micro/backups/*"))
    return glob.glob(os.path.join(scratch, "." + fname + ".sw?"))


def start(name, path, scratch, fname):
    run = Run(name, {"kormail": f"'{path}' {fname}", "micro": f"'{path}' {fname}",
                     "vim": f"'{path}' -u NONE -N -i NONE {fname}"}[name], scratch)
    if name == "kormail":
        run.wait("Welcome to Korla Mail")
        run.keys("Enter")
    return run


def ready(run, first_line):
    return run.wait(first_line[:30])


def insert_mode(run, name):
    if name == "vim":
        run.keys("i")


def keys_lost(name, path, pause):
    scratch = tempfile.mkdtemp(prefix="recbench-")
    try:
        with open(os.path.join(scratch, "small.txt"), "w") as f:
            f.write("first line of the file\nsecond line\n")
        run = start(name, path, scratch, "small.txt")
        ready(run, "first line of the file")
        insert_mode(run, name)
        run.keys(TYPED, literal=True)
        run.wait(TYPED[-20:])
        time.sleep(pause)
        run.kill()
        best = 0
        for f in recovery_files(name, scratch, "small.txt"):
            data = open(f, "rb").read()
            n = 0
            while n < len(TYPED) and TYPED[:n + 1].encode() in data:
                n += 1
            best = max(best, n)
        return len(TYPED) - best
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def copy_cost(name, path, mb, probe):
    scratch = tempfile.mkdtemp(prefix="recbench-")
    try:
        line = "x" * 79 + "\n"
        with open(os.path.join(scratch, "big.txt"), "w") as f:
            f.write("top of the big file" + " " * 60 + "\n")
            f.write(line * (mb * (1 << 20) // 80))
        size = os.path.getsize(os.path.join(scratch, "big.txt"))
        run = start(name, path, scratch, "big.txt")
        if not ready(run, "top of the big file"):
            run.kill()
            return None, None
        insert_mode(run, name)
        before = {f: os.path.getmtime(f) for f in recovery_files(name, scratch, "big.txt")}
        t0 = time.time()
        run.keys("Q", literal=True)
        during = None
        done = None
        last_size, stable_since = -1, None
        while time.time() - t0 < 60:
            files = [f for f in recovery_files(name, scratch, "big.txt") if before.get(f) != os.path.getmtime(f)]
            tmp = glob.glob(os.path.join(scratch, "state/kormail/recovery/.*.tmp"))
            if probe and during is None and (files or tmp):
                k0 = time.time()
                run.keys("W", literal=True)
                run.wait("QWtop", timeout=30)
                during = (time.time() - k0) * 1000
            sz = max([os.path.getsize(f) for f in files] or [-1])
            if probe and during is not None:
                break
            if sz >= size:
                done = time.time() - t0
                break
            if sz != last_size:
                last_size, stable_since = sz, time.time()
            elif sz > 0 and time.time() - stable_since > 1.0:
                done = stable_since - t0
                break
            time.sleep(0.01)
        run.kill()
        return done, during
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("kormail_path", nargs="?", default="build/kormail")
    ap.add_argument("--sizes", default="1,200")
    ap.add_argument("--pauses", default="0.5,3,10")
    args = ap.parse_args()
    progs = [("kormail", os.path.abspath(args.kormail_path))]
    for name, exe in (("micro", "micro"), ("vim", "vim.tiny")):
        if shutil.which(exe):
            progs.append((name, shutil.which(exe)))
    print(f"{'':28}" + "".join(f"{n:>10}" for n, _ in progs))
    for pause in [float(p) for p in args.pauses.split(",")]:
        vals = [keys_lost(n, p, pause) for n, p in progs]
        print(f"{'keys lost, pause %gs' % pause:28}" + "".join(f"{v:>10}" for v in vals))
    for mb in [int(s) for s in args.sizes.split(",")]:
        done = [copy_cost(n, p, mb, False)[0] for n, p in progs]
        during = [copy_cost(n, p, mb, True)[1] for n, p in progs]
        fmt = lambda v: "-" if v is None else f"{v:.2f}"
        print(f"{'copy %d MB done (s)' % mb:28}" + "".join(f"{fmt(d):>10}" for d in done))
        print(f"{'key during %d MB (ms)' % mb:28}" + "".join(f"{fmt(k):>10}" for k in during))
    return 0


if __name__ == "__main__":
    sys.exit(main())
