#!/usr/bin/env python3
"""Counts the machine instructions one run of a benchmark program takes on our patched
interpreter and on the unpatched one, with valgrind's cachegrind, and prints their
ratio: what our changes cost per interpreted instruction, since both run the same
program. Both builds must use the same flags, so BUILD_DIR is a build configured with
-DORVELLE_LUA_PGO_LTO=OFF (the profile would compare the compilers' work, not ours).
One run is the difference between two runs and one, which leaves start-up out.

usage: bench/instructions.py BUILD_DIR [PROGRAM ...]
"""
import os
import re
import subprocess
import sys

PROGRAMS = ["recursion", "numeric_loops", "table_work", "string_work", "closures_coroutines"]


def instructions(executable, program, runs):
    env = dict(os.environ, ORVELLE_BENCH_PROGRAM=program, ORVELLE_BENCH_RUNS=str(runs))
    result = subprocess.run(["valgrind", "--tool=cachegrind", "--cache-sim=no",
                             "--cachegrind-out-file=/dev/null", executable],
                            env=env, check=True, capture_output=True, text=True)
    match = re.search(r"I\s+refs:\s+([\d,]+)", result.stderr)
    return int(match.group(1).replace(",", ""))


def main():
    build = sys.argv[1]
    programs = sys.argv[2:] or PROGRAMS
    print("%-20s%18s%18s%12s" % ("program", "ours Ir/run", "unpatched Ir/run", "ours/unp."))
    for program in programs:
        per_run = {}
        for flavour in ("ours", "pristine"):
            executable = os.path.join(build, "bin", "bench_lua_" + flavour)
            per_run[flavour] = instructions(executable, program, 2) - instructions(executable, program, 1)
        print("%-20s%18d%18d%12.4f" % (program, per_run["ours"], per_run["pristine"],
                                        per_run["ours"] / per_run["pristine"]))


if __name__ == "__main__":
    main()
