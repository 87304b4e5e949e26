#!/usr/bin/env python3
"""Counts the machine instructions one run of a benchmark program takes on our patched
interpreter and on the unpatched one, with valgrind's cachegrind, and prints their
ratio: what our changes cost per interpreted instruction, since both run the same
program. Both builds must use the same flags, so BUILD_DIR is a build configured with
-DORVELLE_LUA_PGO_LTO=OFF (the profile would compare the compilers' work, not ours).
One run is the difference between two runs and one, which leaves start-up out.

With --stock it counts instead our interpreter as users get it (BUILD_DIR is then the
normal build) against Debian's lua5.1 running bench/stockdriver.lua: a measure that
the machine's load does not move, beside the times of compare.py.

usage: bench/instructions.py [--stock] BUILD_DIR [PROGRAM ...]
"""
import os
import re
import subprocess
import sys

PROGRAMS = ["recursion", "numeric_loops", "table_work", "string_work", "closures_coroutines"]


def instructions(command, program, runs):
    env = dict(os.environ, ORVELLE_BENCH_PROGRAM=program, ORVELLE_BENCH_RUNS=str(runs))
    result = subprocess.run(["valgrind", "--tool=cachegrind", "--cache-sim=no",
                             "--cachegrind-out-file=/dev/null"] + command(program, runs),
                            env=env, check=True, capture_output=True, text=True)
    match = re.search(r"I\s+refs:\s+([\d,]+)", result.stderr)
    return int(match.group(1).replace(",", ""))


def bench_binary(build, flavour):
    executable = os.path.join(build, "bin", "bench_lua_" + flavour)
    return lambda program, runs: [executable]


def stock_lua(program, runs):
    here = os.path.dirname(os.path.abspath(__file__))
    return ["lua5.1", os.path.join(here, "stockdriver.lua"),
            os.path.join(here, "programs", program + ".lua"), "0", str(runs)]


def main():
    arguments = sys.argv[1:]
    stock = arguments[:1] == ["--stock"]
    if stock:
        arguments = arguments[1:]
    build = arguments[0]
    programs = arguments[1:] or PROGRAMS
    other = "lua5.1" if stock else "unpatched"
    commands = {"ours": bench_binary(build, "ours"),
                other: stock_lua if stock else bench_binary(build, "pristine")}
    print("%-20s%18s%18s%12s" % ("program", "ours Ir/run", other + " Ir/run", "ratio"))
    for program in programs:
        per_run = {name: instructions(command, program, 2) - instructions(command, program, 1)
                   for name, command in commands.items()}
        print("%-20s%18d%18d%12.4f" % (program, per_run["ours"], per_run[other],
                                        per_run["ours"] / per_run[other]))


if __name__ == "__main__":
    main()
