#!/usr/bin/env python3
"""Runs `orvelle-run -e 'print(1)'` and the floor program bench_startup_floor (an
offscreen Qt program that draws one line of text and prints "1") in pairs, the order
alternating each pair, and prints the median wall time of each, the median of the
paired ratios runner / floor and the median peak resident memory of each.

usage: bench/startup.py [BUILD_DIR] [PAIRS]   (ORVELLE_STARTUP_RUNNER=path measures
       another orvelle-run instead of BUILD_DIR/bin/orvelle-run)
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "build")
PAIRS = int(sys.argv[2]) if len(sys.argv) > 2 else 15
RUNNER = os.environ.get("ORVELLE_STARTUP_RUNNER") or os.path.join(BUILD, "bin", "orvelle-run")
COMMANDS = {
    "runner": [RUNNER, "-e", "print(1)"],
    "floor": [os.path.join(BUILD, "bin", "bench_startup_floor")],
}
ENVIRONMENT = dict(os.environ, QT_QPA_PLATFORM="offscreen")


def run_once(command):
    """Returns (wall seconds, peak RSS in KiB) of one run; exits if its output is wrong."""
    # Files rather than pipes: nothing to drain while waiting, and wait4 (not
    # communicate, which reaps the child itself) yields the child's resource usage.
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        start = time.perf_counter()
        child = subprocess.Popen(command, env=ENVIRONMENT, stdout=out, stderr=err)
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.perf_counter() - start
        child.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        err.seek(0)
        stdout, stderr = out.read(), err.read()
    if child.returncode != 0 or stdout != b"1\n":
        sys.exit("startup.py: %s exited %d with stdout %r and stderr %r"
                 % (" ".join(command), child.returncode, stdout, stderr))
    return wall, usage.ru_maxrss


def main():
    for command in COMMANDS.values():
        if not os.access(command[0], os.X_OK):
            sys.exit("startup.py: %s is not an executable; build it first" % command[0])
    walls = {name: [] for name in COMMANDS}
    peaks = {name: [] for name in COMMANDS}
    ratios = []
    for pair in range(PAIRS):
        order = ["runner", "floor"] if pair % 2 == 0 else ["floor", "runner"]
        this_pair = {}
        for name in order:
            wall, peak = run_once(COMMANDS[name])
            walls[name].append(wall)
            peaks[name].append(peak)
            this_pair[name] = wall
        ratios.append(this_pair["runner"] / this_pair["floor"])

    print("runner: %s   pairs: %d" % (RUNNER, PAIRS))
    print("%-8s %14s %16s" % ("", "median wall ms", "median peak MiB"))
    for name in COMMANDS:
        print("%-8s %14.1f %16.1f" % (name, statistics.median(walls[name]) * 1000,
                                      statistics.median(peaks[name]) / 1024))
    print("median paired ratio runner / floor: %.2f" % statistics.median(ratios))
    return 0


if __name__ == "__main__":
    sys.exit(main())
