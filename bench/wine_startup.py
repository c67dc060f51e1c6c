#!/usr/bin/env python3
"""Benchmark (not a test): start-up to Page One and out under wine, whole process, against
hello.exe of the same toolchain. Runs `quillpost.exe /0` with the key i on standard input and
standard output to a file, then hello.exe, in turn, PAIRS times (41 by default), under one warm
wineserver of the Windows build tree's prefix, and prints each one's median wall time and their
ratio.

Usage: bench/wine_startup.py BUILD-WINDOWS [PAIRS]   (after cmake --build --preset windows)
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time


def timed(command, stdin_path, cwd):
    with open(stdin_path, "rb") as keys, open(os.devnull, "wb") as out:
        start = time.perf_counter()
        status = subprocess.call(command, stdin=keys, stdout=out, cwd=cwd)
        ms = (time.perf_counter() - start) * 1000
    if status != 0:
        sys.exit(f"{command[1]} ended with status {status}")
    return ms


def main():
    build = os.path.abspath(sys.argv[1])
    pairs = int(sys.argv[2]) if len(sys.argv) > 2 else 41
    os.environ.update(WINEPREFIX=os.path.join(build, "wine"), WINEDEBUG="-all")
    os.environ.pop("DISPLAY", None)
    quillpost = [os.path.join(build, "quillpost.exe"), "/0"]
    hello = [os.path.join(build, "bench", "hello.exe")]
    # One wineserver for the whole run (2: one was running already, and is left so).
    started = subprocess.call(["wineserver", "-p"], stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) == 0
    try:
        with tempfile.TemporaryDirectory() as scratch:
            keys = os.path.join(scratch, "keys")
            with open(keys, "wb") as f:
                f.write(b"i")
            for _ in range(3):  # warm: wine's services, the page cache
                timed(["wine"] + quillpost, keys, scratch)
                timed(["wine"] + hello, keys, scratch)
            q, h = [], []
            for _ in range(pairs):
                q.append(timed(["wine"] + quillpost, keys, scratch))
                h.append(timed(["wine"] + hello, keys, scratch))
    finally:
        if started:
            subprocess.call(["wineserver", "-k"])
    mq, mh = statistics.median(q), statistics.median(h)
    print(f"quillpost.exe /0, Page One and out: {mq:.1f} ms (median of {pairs})")
    print(f"hello.exe:                          {mh:.1f} ms")
    print(f"ratio: {mq / mh:.2f}x")


if __name__ == "__main__":
    main()
