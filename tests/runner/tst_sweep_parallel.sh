#!/usr/bin/env bash
# A sweep of 40 runs through GNU parallel, as examples/batch/sweep-parallel.sh runs it:
# on the cores of this machine, and through parallel's host list (":" is this machine,
# no ssh needed). One run is given an even depth and must fail, and only it.
#
#   tst_sweep_parallel.sh FOLDER_OF_ORVELLE_RUN EXAMPLES_BATCH_FOLDER
set -euo pipefail
export PATH="$1:$PATH"
examples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

depths=$(seq 1 2 77)
check_sweep() {
  local results=$1 status=$2 stderr=$3
  [ "$status" = 1 ] || fail "parallel's status is $status, not the one run that failed"
  grep -q "invalid filter depth (must be odd)" "$stderr" || fail "the failed run's error is not on standard error: $(cat "$stderr")"
  local failed
  failed=$(awk -F'\t' 'NR > 1 && $7 != 0 { print $NF }' "$results/joblog")
  [ "$failed" = "orvelle-run $examples/sweep.lua 4 $results" ] || fail "failed runs in the job log: '$failed'"
  [ "$(awk 'NR > 1' "$results/joblog" | wc -l)" = 40 ] || fail "the job log does not hold 40 runs"
  local d line
  for d in $depths; do
    [ "$(wc -l <"$results/depth-$d.csv")" = 512 ] || fail "depth $d: no spectrum of 512 bins"
    line=$(grep -P "^$d\t" "$results/sweep.tsv") || fail "depth $d printed no line"
    [[ "$line" =~ ^$d$'\t'-?[0-9]+\.[0-9]{2}$ ]] || fail "depth $d printed '$line'"
  done
  [ ! -e "$results/depth-4.csv" ] || fail "the failed run wrote a result"
  [ "$(wc -l <"$results/sweep.tsv")" = 39 ] || fail "sweep.tsv holds more than the 39 results"
}

for hosts in "" "2/:"; do
  results="$work/results${hosts:+-hosts}"
  status=0
  JOBS=2 HOSTS=$hosts "$examples/sweep-parallel.sh" "$results" $depths 4 2>"$work/stderr" || status=$?
  check_sweep "$results" "$status" "$work/stderr"
done
# A deeper filter takes more of the spikes away.
[ "$(grep -P '^1\t' "$work/results/sweep.tsv" | cut -f2 | cut -d. -f1)" -lt \
  "$(grep -P '^9\t' "$work/results/sweep.tsv" | cut -f2 | cut -d. -f1)" ] || fail "depth 9 cleans no better than depth 1"
echo "PASS: 2 sweeps of 40 runs through GNU parallel"
