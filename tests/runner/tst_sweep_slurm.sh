#!/usr/bin/env bash
# The sweep as a Slurm job array of 20 tasks, submitted as examples/batch/sweep.sbatch
# says, to a single-node cluster of the test's own on localhost; every task must end
# COMPLETED and leave its result file and its line.
#
#   tst_sweep_slurm.sh FOLDER_OF_ORVELLE_RUN EXAMPLES_BATCH_FOLDER
set -euo pipefail
export PATH="$1:$PATH"
examples=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
# shellcheck source=slurmcluster.sh
. "$here/slurmcluster.sh"
trap 'cluster_stop; rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $1" >&2
  [ -z "${2:-}" ] || cat "$2" >&2
  exit 1
}

cluster_start "$work/cluster"

cp "$examples/sweep.lua" "$examples/sweep.sbatch" "$work"
cd "$work"
mkdir -p results && job=$(sbatch --parsable --array=1-20 sweep.sbatch) || fail "sbatch refused the job array"

array_is_done() {
  [ -z "$(squeue -h -j "$job" -o %i)" ]
}
cluster_wait_for 180 array_is_done || {
  squeue -j "$job" >&2
  fail "the job array did not end in time" "$cluster_dir/slurmctld.log"
}

states=$(scontrol -o show job "$job" | grep -o 'JobState=[A-Z_]*' | sort | uniq -c | tr -s ' ')
[ "$states" = " 20 JobState=COMPLETED" ] || fail "task states: $states" "$cluster_dir/slurmd.log"
for task in $(seq 1 20); do
  depth=$((2 * task - 1))
  [ "$(wc -l <"results/depth-$depth.csv")" = 512 ] || fail "task $task left no spectrum for depth $depth"
  grep -qP "^$depth\t-?[0-9]+\.[0-9]{2}$" "results/task-$task.out" || fail "task $task printed no result line" "results/task-$task.out"
  [ ! -s "results/task-$task.err" ] || fail "task $task wrote errors" "results/task-$task.err"
done
echo "PASS: a job array of 20 sweep tasks on a Slurm cluster of its own"
