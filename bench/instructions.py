#!/usr/bin/env python3
"""Counts the machine instructions one run of a benchmark program takes on our patched
interpreter and on the unpatched one, with valgrind's cachegrind, and prints their
ratio: what our changes cost per interpreted instruction, since both run the same
program. Both builds must use the same flags, so BUILD_DIR is a build configured with
-DORVELLE_LUA_PGO_LTO=OFF (the profile would compare the compilers' work, not ours).
One run is the difference between two runs and one, which leaves start-up out.

With --stock it counts instead our interpreter as users get it (BUILD_DIR is then the
normal build) against Debian's lua5.1 running bench/stockdriver.lua; with --debug it
counts the programs on the script thread with debug mode on (three breakpoints on
lines never reached) against off. Both are measures that the machine's load does not
move, beside the times of compare.py. With --abort-checks it counts the snippets of
bench_abort_checks on our interpreter and library with and without the looks for a
stop in long loops of C code (any build folder).

usage: bench/instructions.py [--stock | --debug | --abort-checks] BUILD_DIR [PROGRAM ...]
"""
import os
import re
import subprocess
import sys

PROGRAMS = ["recursion", "numeric_loops", "table_work", "string_work", "closures_coroutines"]
SNIPPETS = ["find_backtracking", "find_plain", "match_class", "gsub", "gmatch", "rep", "format_q",
            "concat_operator", "table_concat", "sort_builtin", "sort_comparator", "insert_remove",
            "array_add", "array_max", "array_to_string", "median_filter", "mean_filter", "lin_reg", "fft",
            "crc32", "split"]


def instructions(command, program, runs):
    argv, settings = command(program, runs)
    env = dict(os.environ, ORVELLE_BENCH_PROGRAM=program, ORVELLE_BENCH_RUNS=str(runs), **settings)
    result = subprocess.run(["valgrind", "--tool=cachegrind", "--cache-sim=no",
                             "--cachegrind-out-file=/dev/null"] + argv,
                            env=env, check=True, capture_output=True, text=True)
    match = re.search(r"I\s+refs:\s+([\d,]+)", result.stderr)
    return int(match.group(1).replace(",", ""))


def bench_binary(build, name, **settings):
    executable = os.path.join(build, "bin", name)
    return lambda program, runs: ([executable], settings)


def stock_lua(program, runs):
    here = os.path.dirname(os.path.abspath(__file__))
    return ["lua5.1", os.path.join(here, "stockdriver.lua"),
            os.path.join(here, "programs", program + ".lua"), "0", str(runs)], {}


def comparison(mode, build):
    """The two commands compared, the first one's name first."""
    if mode == "--stock":
        return {"ours": bench_binary(build, "bench_lua_ours"), "lua5.1": stock_lua}
    if mode == "--abort-checks":
        return {"checks": bench_binary(build, "bench_abort_checks", ORVELLE_BENCH_CHECKS="1"),
                "none": bench_binary(build, "bench_abort_checks", ORVELLE_BENCH_CHECKS="0")}
    if mode == "--debug":
        return {"debug on": bench_binary(build, "bench_lua_debug", ORVELLE_BENCH_DEBUG="1"),
                "debug off": bench_binary(build, "bench_lua_debug", ORVELLE_BENCH_DEBUG="0")}
    return {"ours": bench_binary(build, "bench_lua_ours"), "unpatched": bench_binary(build, "bench_lua_pristine")}


def main():
    arguments = sys.argv[1:]
    mode = arguments.pop(0) if arguments[:1] in (["--stock"], ["--debug"], ["--abort-checks"]) else None
    build = arguments[0]
    programs = arguments[1:] or (SNIPPETS if mode == "--abort-checks" else PROGRAMS)
    commands = comparison(mode, build)
    first, second = commands
    print("%-20s%18s%18s%12s" % ("program", first + " Ir/run", second + " Ir/run", "ratio"))
    for program in programs:
        per_run = {name: instructions(command, program, 2) - instructions(command, program, 1)
                   for name, command in commands.items()}
        print("%-20s%18d%18d%12.4f" % (program, per_run[first], per_run[second],
                                        per_run[first] / per_run[second]))


if __name__ == "__main__":
    main()
