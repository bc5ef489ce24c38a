#!/usr/bin/env python3
"""Memory and time of kormail --list on big reply files.

Makes sparse reply files (ZRK.MSG) of about 128 MB, 512 MB and 1 GB, each block 0 and
messages of 999999 blocks (the most a header counts) whose texts are zeros but for a last
byte, packs each into ZRK.REP with zip -1, and runs kormail --list on the file and on the
packet. For each it shows the wall time and the peak resident size of the process as GNU
time reports it (the larger of kormail and the unzip it ran). The packet's
member is unpacked for real, so the largest size needs about 2.2 GB of free disk in the
scratch directory. This is a measurement, not a test: it checks no figure.

    bench/list_memory.py [build/kormail] [--sizes 128,512,1024] [--dir DIR]
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

BLOCK = 128
COUNT = 999999


def make_reply(path, megabytes):
    messages = max(1, megabytes * 1024 * 1024 // (COUNT * BLOCK))
    with open(path, "wb") as f:
        f.write(b"Producer block".ljust(BLOCK))
        for i in range(messages):
            at = (1 + i * COUNT) * BLOCK
            f.seek(at)
            f.write((" To and subject %d" % i).ljust(116).encode() + str(COUNT).ljust(6).encode() + b" " * 6)
            f.seek(at + COUNT * BLOCK - 1)
            f.write(b"x")
    return messages


def run(binary, target, scratch, timer):
    """Exit code, last output line, wall seconds and peak RSS in KB, as GNU time reports them
    (a process forked from this interpreter would carry the interpreter's size into the
    figure)."""
    env = dict(os.environ, TMPDIR=scratch)
    report = os.path.join(scratch, "..", "time.out")
    p = subprocess.run([timer, "-o", report, "-f", "%e %M", binary, "--list", target], capture_output=True,
                       env=env, cwd=os.path.dirname(target))
    with open(report) as f:
        elapsed, rss = f.read().split()[-2:]
    lines = p.stdout.decode(errors="replace").strip().splitlines() or p.stderr.decode(errors="replace").splitlines()
    return p.returncode, lines[-1] if lines else "", elapsed, rss


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary", nargs="?", default="build/kormail")
    ap.add_argument("--sizes", default="128,512,1024")
    ap.add_argument("--dir", default=None)
    args = ap.parse_args()
    binary = os.path.abspath(args.binary)
    timer = "/usr/bin/time"
    if not shutil.which("zip") or not os.access(timer, os.X_OK):
        sys.exit("needs zip and GNU time (Debian package time)")
    work = tempfile.mkdtemp(prefix="kormail-listbench-", dir=args.dir)
    try:
        print("%-10s %-8s %9s %8s %12s  %s" % ("size", "file", "messages", "time s", "peak RSS KB", "last line"))
        for mb in (int(s) for s in args.sizes.split(",")):
            reply = os.path.join(work, "ZRK.MSG")
            packet = os.path.join(work, "ZRK.REP")
            scratch = os.path.join(work, "scratch")
            os.makedirs(scratch, exist_ok=True)
            for p in (reply, packet):
                if os.path.exists(p):
                    os.remove(p)
            n = make_reply(reply, mb)
            subprocess.run(["zip", "-q", "-1", "ZRK.REP", "ZRK.MSG"], cwd=work, check=True)
            for target in (reply, packet):
                code, last, elapsed, rss = run(binary, target, scratch, timer)
                print("%-10s %-8s %9d %8s %12s  %s%s" % ("%d MB" % mb, os.path.basename(target), n, elapsed, rss,
                                                        last, "" if code == 0 else " (exit %d)" % code))
                left = os.listdir(scratch)
                if left:
                    print("   left behind in the scratch directory:", left)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
