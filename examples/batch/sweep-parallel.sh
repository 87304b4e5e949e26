#!/usr/bin/env bash
# Runs sweep.lua once for every depth given, with GNU parallel: as many runs at a time
# as this machine has cores, or JOBS. Each run writes RESULTS/depth-D.csv; the lines
# the runs print are collected in RESULTS/sweep.tsv, the errors on standard error,
# and parallel's job log (one line per run with its exit status) in RESULTS/joblog.
# The exit status is the number of runs that failed.
#
#   sweep-parallel.sh RESULTS DEPTH...
#   JOBS=4 sweep-parallel.sh results $(seq 1 2 99)
#   HOSTS=8/node1,8/node2,: sweep-parallel.sh results $(seq 1 2 99)
#
# With HOSTS the runs are spread over those hosts through ssh as well (":" is this
# machine, "8/" runs eight at a time there); each host needs orvelle-run and must see
# this folder and RESULTS at the same paths, as on a shared home folder.
set -euo pipefail
results=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$results"
hosts=()
if [ -n "${HOSTS:-}" ]; then
  hosts=(--sshlogin "$HOSTS" --workdir "$PWD")
fi
parallel --jobs "${JOBS:-100%}" "${hosts[@]}" --joblog "$results/joblog" \
  orvelle-run "$here/sweep.lua" {} "$results" ::: "$@" >"$results/sweep.tsv"
