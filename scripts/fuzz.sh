#!/usr/bin/env bash
# Runs the library fuzz script: CALLS random calls of every module function, property
# and object method, through orvelle-run so that the requests reach the real views.
#   scripts/fuzz.sh [CALLS] [SEED]      (defaults: 2000 calls, seed 1)
# The program is build/bin/orvelle-run, or the one named by ORVELLE_RUN. Fails on a
# crash, a hang (no progress within the time bound), a memory bound exceeded or an
# error value that is not a string; see tests/fuzz/fuzz.lua for its settings.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
calls=${1:-2000}
seed=${2:-1}
runner=${ORVELLE_RUN:-$root/build/bin/orvelle-run}
scale=${ORVELLE_TIME_SCALE:-1}
if [ ! -x "$runner" ]; then
  echo "fuzz: $runner is missing; build first (scripts/build.sh)" >&2
  exit 2
fi
# A generous bound for the whole run: 20 ms a call plus start-up, times the scale.
limit=$(awk -v c="$calls" -v s="$scale" 'BEGIN { printf "%d", (60 + c * 0.02) * s }')
call_seconds=$(awk -v s="$scale" 'BEGIN { printf "%g", 10 * s }')
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Files the calls save land in a folder of their own.
cd "$work"
set +e
ORVELLE_FUZZ_CALLS=$calls ORVELLE_FUZZ_SEED=$seed \
  ORVELLE_FUZZ_CALL_SECONDS=${ORVELLE_FUZZ_CALL_SECONDS:-$call_seconds} \
  timeout --kill-after=10 "$limit" "$runner" "$root/tests/fuzz/fuzz.lua" </dev/null >"$work/output"
status=$?
# What the calls print (array.print) is noise; the summary is the last line.
grep -ao 'fuzz: [0-9]* calls.*' "$work/output" || true
set -e
case $status in
  0) exit 0 ;;
  124|137) echo "fuzz: FAILURE: no end within $limit s (seed $seed, $calls calls)" >&2 ;;
  1) echo "fuzz: FAILURE reported by the script (seed $seed, $calls calls)" >&2 ;;
  *) echo "fuzz: FAILURE: orvelle-run ended with status $status (seed $seed, $calls calls);" \
          "ORVELLE_FUZZ_TRACE=1 shows the calls" >&2 ;;
esac
exit 1
