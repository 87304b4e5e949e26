#!/usr/bin/env python3
"""Runs the Lua benchmark programs on our patched interpreter, the unpatched one and
the distribution's lua5.1 (installed through scripts/setup-deps.sh when missing),
interleaved round by round (the order alternates), and prints per program the median
CPU time of each and the medians of the paired ratios ours / unpatched and ours /
lua5.1, with the geometric mean of each ratio over the programs, and the same ratios
of the fastest runs. Then it runs the same programs on the script
thread with debug mode off and on (three breakpoints on lines never reached) and on
with breakpoints on the programs' lines in a module they never load, the modes in
one process per round, and prints the ratios on / off and module / on.

usage: bench/compare.py [BUILD_DIR] [ROUNDS]   (ORVELLE_BENCH_NO_STOCK=1 skips lua5.1,
       ORVELLE_BENCH_DEBUG_ONLY=1 runs only the debug-mode comparison)
"""
import json
import math
import os
import shutil
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "build")
ROUNDS = int(sys.argv[2]) if len(sys.argv) > 2 else 11
MIN_TIME = "0.15"
PROGRAMS = ["recursion", "numeric_loops", "table_work", "string_work", "closures_coroutines"]


def run_google_benchmark(executable, program, measure="cpu_time"):
    output = subprocess.run([executable, "--benchmark_format=json", "--benchmark_min_time=" + MIN_TIME,
                             "--benchmark_filter=/" + program + "$"],
                            check=True, capture_output=True, text=True).stdout
    return json.loads(output)["benchmarks"][0][measure]


def run_stock_lua(lua, program):
    path = os.path.join(HERE, "programs", program + ".lua")
    output = subprocess.run([lua, os.path.join(HERE, "stockdriver.lua"), path, MIN_TIME],
                            check=True, capture_output=True, text=True).stdout
    return float(output)


def run_debug_modes(executable, program):
    """Both modes of one program in one process, their repetitions interleaved at
    random: a process's speed varies on this kind of machine more than debug mode
    costs, and it would favour whichever mode ran in the faster process."""
    output = subprocess.run([executable, "--benchmark_format=json", "--benchmark_min_time=" + MIN_TIME,
                             "--benchmark_repetitions=3", "--benchmark_enable_random_interleaving=true",
                             "--benchmark_filter=^RunOnScriptThread/" + program + "/(on|off|module)/real_time$"],
                            check=True, capture_output=True, text=True).stdout
    times = {"on": [], "off": [], "module": []}
    for benchmark in json.loads(output)["benchmarks"]:
        if benchmark.get("run_type", "iteration") == "iteration":
            times[benchmark["run_name"].split("/")[2]].append(benchmark["real_time"])
    return {mode: statistics.median(values) for mode, values in times.items()}


def compare_debug_mode():
    """The script thread runs the programs; its time is wall time, not this process's CPU."""
    executable = os.path.join(BUILD, "bin", "bench_lua_debug")
    samples = {mode: {p: [] for p in PROGRAMS} for mode in ("off", "on", "module")}
    ratios = {p: [] for p in PROGRAMS}
    module_ratios = {p: [] for p in PROGRAMS}
    for _ in range(ROUNDS):
        for program in PROGRAMS:
            results = run_debug_modes(executable, program)
            for mode in results:
                samples[mode][program].append(results[mode])
            ratios[program].append(results["on"] / results["off"])
            module_ratios[program].append(results["module"] / results["on"])
    print()
    print("%-20s%14s%14s%16s%16s" % ("program", "debug off ms", "debug on ms", "on/off", "module/on"))
    for program in PROGRAMS:
        print("%-20s%14.3f%14.3f%16.3f%16.3f" % (program, statistics.median(samples["off"][program]),
                                                 statistics.median(samples["on"][program]),
                                                 statistics.median(ratios[program]),
                                                 statistics.median(module_ratios[program])))


def main():
    if os.environ.get("ORVELLE_BENCH_DEBUG_ONLY"):
        compare_debug_mode()
        return
    runners = {
        "ours": lambda p: run_google_benchmark(os.path.join(BUILD, "bin", "bench_lua_ours"), p),
        "unpatched": lambda p: run_google_benchmark(os.path.join(BUILD, "bin", "bench_lua_pristine"), p),
    }
    stock = None
    if not os.environ.get("ORVELLE_BENCH_NO_STOCK"):
        if not shutil.which("lua5.1"):
            subprocess.run(["bash", os.path.join(HERE, "..", "scripts", "setup-deps.sh")], check=True,
                           env=dict(os.environ, ORVELLE_SETUP_BENCH="1"))
        stock = shutil.which("lua5.1")
    if stock:
        runners["lua5.1"] = lambda p: run_stock_lua(stock, p)
    samples = {name: {p: [] for p in PROGRAMS} for name in runners}
    ratios = {p: [] for p in PROGRAMS}
    stock_ratios = {p: [] for p in PROGRAMS}
    # Each program's runs follow one another closely, so that a pair shares the
    # machine's momentary load; the order alternates between rounds.
    for round_index in range(ROUNDS):
        for program in PROGRAMS:
            order = list(runners)
            if round_index % 2:
                order.reverse()
            results = {name: runners[name](program) for name in order}
            for name in runners:
                samples[name][program].append(results[name])
            ratios[program].append(results["ours"] / results["unpatched"])
            if stock:
                stock_ratios[program].append(results["ours"] / results["lua5.1"])
    names = list(runners)
    columns = [("ours/unpatched", ratios)] + ([("ours/lua5.1", stock_ratios)] if stock else [])
    print("%-20s" % "program" + "".join("%14s" % (n + " ms") for n in names)
          + "".join("%16s" % title for title, _ in columns))
    for program in PROGRAMS:
        medians = "".join("%14.3f" % statistics.median(samples[n][program]) for n in names)
        print("%-20s%s" % (program, medians)
              + "".join("%16.3f" % statistics.median(column[program]) for _, column in columns))
    print("%-20s%s" % ("geometric mean", " " * 14 * len(names))
          + "".join("%16.3f" % geometric_mean([statistics.median(column[p]) for p in PROGRAMS])
                    for _, column in columns))
    print_fastest_runs(samples, [name for name in names if name != "ours"])
    compare_debug_mode()


def print_fastest_runs(samples, others):
    """Load from outside only ever adds time, and on a shared virtual machine a whole
    process can run at a fraction of its speed: the fastest run of each is the
    least disturbed one, a check on the medians of the paired ratios."""
    print()
    print("%-20s" % "fastest runs" + "".join("%16s" % ("ours/" + other) for other in others))
    ratios = {other: [min(samples["ours"][p]) / min(samples[other][p]) for p in PROGRAMS] for other in others}
    for index, program in enumerate(PROGRAMS):
        print("%-20s" % program + "".join("%16.3f" % ratios[other][index] for other in others))
    print("%-20s" % "geometric mean" + "".join("%16.3f" % geometric_mean(ratios[other]) for other in others))


def geometric_mean(values):
    return math.exp(sum(math.log(v) for v in values) / len(values))


if __name__ == "__main__":
    main()
