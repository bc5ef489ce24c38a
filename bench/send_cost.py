#!/usr/bin/env python3
"""Time and peak memory of kormail --send beside a packet, against the bare tools.

For each reply file (one message, 5,000 messages of varied text, and about 100 MB) packed
into ZRK.REP, runs in a scratch directory:
  send      kormail --send of a listing for a conference not queued (ZRK.MSG beside the
            packet as the last send left it);
  cold      the same with ZRK.MSG removed first (the send has to unzip the packet's copy);
  replace   kormail --send --replace of a listing for a conference already queued;
  kept      the send with the pack failing (a zip on PATH that refuses ZRK.MSG): the
            message is kept in ZRK.MSG, and the send's failure path tells so;
  bare      unzip -oC ZRK.REP ZRK.MSG, the message appended, zip ZRK.REP ZRK.MSG, then
            fsync of ZRK.MSG, ZRK.REP and the directory: the same work and flushes with
            no checks.
Times are the median wall-clock milliseconds of --runs runs (each on a fresh copy of the
files); peak memory is the largest resident size of the process and its children, as
GNU time reports it. This is a measurement, not a test: it checks no figure.

    bench/send_cost.py [build/kormail] [--before OLD_KORMAIL] [--runs 9] [--dir DIR] [--big-mb 100]

With --before, the same cases run with an older binary too (rows marked "before"), in the
same run and on the same files, so that the two can be compared side by side.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

BLOCK = 128
WORDS = ("conference moderator board garden vegetables the of and a tips on growing weekly notes members "
         "welcome new topics please read rules post reply mail network list update echo area files").split()
LISTING = ("----\r\n{conf}. GARDEN Garden Talk\r\nMODERATOR: Ann Example\r\nAT BBS: Example Board\r\n"
           "Entry Date: 03-15-95\r\nTips on growing vegetables.\r\n----\r\n")
UPLOAD = "#DBMAIL#KORMAIL# Upload to KORLA Conf List Database#DBC#1.0#APC#"


def header(number, blocks, conf=90):
    h = bytearray(b" " * BLOCK)
    h[21:46] = b"QUENDRAVIK".ljust(25)
    h[46:71] = b"Ann Example".ljust(25)
    h[71:96] = b"##Korla Conf List Update".ljust(25)
    h[1:8] = str(conf).ljust(7).encode()
    h[116:122] = str(blocks).ljust(6).encode()
    h[122] = 0xE1
    h[123:125] = conf.to_bytes(2, "little")
    h[125:127] = (number & 0xFFFF).to_bytes(2, "little")
    return bytes(h)


def varied_reply(messages, big_mb=0):
    out = [b"ZRK".ljust(BLOCK)]
    seed = 2024
    # An upload for conference 123, which the replace case replaces.
    body = (UPLOAD + "123\xe3#TEXT#\xe3Tips on growing vegetables.\xe3").encode("latin-1")
    body += b" " * ((-len(body)) % BLOCK)
    out.append(header(1, len(body) // BLOCK + 1, 123) + body)
    size = 2 * BLOCK + len(body)
    i = 1
    while i < messages or size < big_mb * 1024 * 1024:
        seed = (seed * 1103515245 + 12345) & 0xFFFFFFFF
        length = 200 + (seed >> 3) % 1200
        words = []
        n = 0
        while n < length:
            seed = (seed * 1103515245 + 12345) & 0xFFFFFFFF
            w = WORDS[(seed >> 16) % len(WORDS)]
            words.append(w)
            n += len(w) + 1
        text = " ".join(words)[:length].encode()
        text += b" " * ((-len(text)) % BLOCK)
        i += 1
        out.append(header(i, len(text) // BLOCK + 1) + text)
        size += BLOCK + len(text)
    return b"".join(out), i


def timed(cmd, work, timer, env, local, status=0):
    """Wall milliseconds of one run, and the peak RSS in KB of a second run under GNU time
    (a process forked from this interpreter would carry its size into the figure)."""
    run = os.path.join(work, "run")
    report = os.path.join(work, "time.out")
    walls = []
    for wrap in ([], [timer, "-o", report, "-f", "%M"]):
        shutil.rmtree(run, ignore_errors=True)
        shutil.copytree(os.path.join(work, "seed"), run)
        if not local:
            os.remove(os.path.join(run, "ZRK.MSG"))
        t0 = time.perf_counter()
        if cmd == "bare":
            bare(run, wrap)
        else:
            p = subprocess.run(wrap + cmd, cwd=run, env=env, capture_output=True)
            if p.returncode != status:
                raise RuntimeError("%s failed (%d): %s" % (cmd, p.returncode, p.stderr.decode(errors="replace")))
        walls.append((time.perf_counter() - t0) * 1000)
    with open(report) as f:
        rss = int(f.read().split()[-1])
    return walls[0], rss


def bare(run, wrap):
    """unzip, the message appended, zip, and the three flushes; under GNU time the larger
    peak of the two tools is left in its report."""
    report = wrap[2] if wrap else None
    peak = 0
    subprocess.run(wrap + ["unzip", "-qq", "-oC", "ZRK.REP", "ZRK.MSG"], cwd=run, check=True)
    if report:
        with open(report) as f:
            peak = int(f.read().split()[-1])
    with open(os.path.join(run, "ZRK.MSG"), "ab") as f, open(os.path.join(run, "message"), "rb") as m:
        f.write(m.read())
    subprocess.run(wrap + ["zip", "-q", "ZRK.REP", "ZRK.MSG"], cwd=run, check=True)
    for name, flags in (("ZRK.MSG", os.O_RDONLY), ("ZRK.REP", os.O_RDONLY), (".", os.O_RDONLY | os.O_DIRECTORY)):
        fd = os.open(os.path.join(run, name), flags)
        os.fsync(fd)
        os.close(fd)
    if report:
        with open(report) as f:
            peak = max(peak, int(f.read().split()[-1]))
        with open(report, "w") as f:
            f.write(str(peak))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary", nargs="?", default="build/kormail")
    ap.add_argument("--runs", type=int, default=9)
    ap.add_argument("--dir", default=None)
    ap.add_argument("--big-mb", type=int, default=100)
    ap.add_argument("--before", default=None)
    args = ap.parse_args()
    binaries = [("", os.path.abspath(args.binary))]
    if args.before:
        binaries.insert(0, ("before ", os.path.abspath(args.before)))
    timer = "/usr/bin/time"
    if not shutil.which("zip") or not shutil.which("unzip") or not os.access(timer, os.X_OK):
        sys.exit("needs zip, unzip and GNU time (Debian package time)")
    work = tempfile.mkdtemp(prefix="kormail-sendcost-", dir=args.dir)
    env = dict(os.environ, HOME=work)
    # A zip that packs anything but the reply file, for the failed pack.
    failing = os.path.join(work, "failing-zip")
    os.makedirs(failing)
    with open(os.path.join(failing, "zip"), "w") as f:
        f.write('#!/bin/sh\ncase " $* " in *ZRK.MSG*) exit 12;; esac\nexec %s "$@"\n' % shutil.which("zip"))
    os.chmod(os.path.join(failing, "zip"), 0o755)
    failing_env = dict(env, PATH=failing + os.pathsep + env.get("PATH", ""))
    try:
        print("%-12s %-15s %9s %10s %8s %12s" % ("reply file", "case", "messages", "median ms", "× bare", "peak RSS KB"))
        for label, messages, mb in (("1 message", 1, 0), ("5,000", 5000, 0), ("%d MB" % args.big_mb, 0, args.big_mb)):
            reply, count = varied_reply(messages, mb)
            seed = os.path.join(work, "seed")
            shutil.rmtree(seed, ignore_errors=True)
            os.makedirs(seed, exist_ok=True)
            with open(os.path.join(seed, "ZRK.MSG"), "wb") as f:
                f.write(reply)
            subprocess.run(["zip", "-q", "ZRK.REP", "ZRK.MSG"], cwd=seed, check=True)
            with open(os.path.join(seed, "new.Kor"), "w") as f:
                f.write(LISTING.format(conf=124))
            with open(os.path.join(seed, "old.Kor"), "w") as f:
                f.write(LISTING.format(conf=123))
            with open(os.path.join(seed, "message"), "wb") as f:
                f.write(header(count + 1, 3) + b"x" * (2 * BLOCK))
            cases = {"bare": ("bare", True, env, 0)}
            for mark, binary in binaries:
                cases[mark + "send"] = ([binary, "--send", "new.Kor"], True, env, 0)
                cases[mark + "cold"] = ([binary, "--send", "new.Kor"], False, env, 0)
                cases[mark + "replace"] = ([binary, "--send", "old.Kor", "--replace"], True, env, 0)
                cases[mark + "kept"] = ([binary, "--send", "new.Kor"], True, failing_env, 1)
            results = {}
            for case, (cmd, local, case_env, status) in cases.items():
                walls, peak = [], 0
                for _ in range(args.runs):
                    wall, rss = timed(cmd, work, timer, case_env, local, status)
                    walls.append(wall)
                    peak = max(peak, rss)
                results[case] = (statistics.median(walls), peak)
            bare = results["bare"][0]
            for case, (wall, peak) in results.items():
                print("%-12s %-15s %9d %10.1f %8.2f %12d" % (label, case, count, wall, wall / bare, peak))
            shutil.rmtree(seed, ignore_errors=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
