#!/usr/bin/env bash
# scripts/sanitize.sh asan|tsan [ctest arguments ...]
#
#   asan  AddressSanitizer + UndefinedBehaviorSanitizer (float-to-int overflow included),
#         build-asan/, the whole test suite.
#   tsan  ThreadSanitizer, build-tsan/, the tests of the script thread: every test
#         under tests/engine and those labelled "threads" (console, orvelle-run).
#
# Each build has its own folder and is configured once. Every report halts the test
# that triggers it, so the script fails on any report that the suppression files in
# scripts/sanitizers/ do not cover; those name only system libraries and the fetched
# Lua sources. Time bounds of the tests are stretched through ORVELLE_TIME_SCALE
# (default here: 4 for asan, 8 for tsan; an exported value wins).
set -euo pipefail

mode=${1:-}
case "$mode" in
  asan | tsan) shift ;;
  *)
    echo "usage: scripts/sanitize.sh asan|tsan [ctest arguments ...]" >&2
    exit 2
    ;;
esac

root=$(cd "$(dirname "$0")/.." && pwd)
suppressions="$root/scripts/sanitizers"
builddir="$root/build-$mode"
cd "$root"
bash scripts/setup-deps.sh

case "$mode" in
  asan)
    flags="-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer"
    scale_default=4
    ;;
  tsan)
    flags="-fsanitize=thread"
    scale_default=8
    ;;
esac

if [ ! -f "$builddir/CMakeCache.txt" ]; then
  # -O1 keeps the stacks readable and the run time bearable. The compiler launcher
  # (ccache) comes from CMAKE_<LANG>_COMPILER_LAUNCHER in the environment, if set.
  cmake -S . -B "$builddir" \
    -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS_DEBUG="-O1 -g $flags" \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g $flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" \
    -DCMAKE_SHARED_LINKER_FLAGS="$flags" \
    -DORVELLE_LUA_FLAGS="-O1" \
    -DORVELLE_BUILD_BENCH=OFF
fi

if [ "$mode" = tsan ]; then
  cmake "$builddir" >/dev/null # pick up tests added since the last configure
  labels='^(engine|threads)$'
  mapfile -t targets < <(cd "$builddir" && ctest -N -L "$labels" | sed -n 's/^ *Test *#[0-9]*: //p')
  if [ ${#targets[@]} -eq 0 ]; then
    echo "sanitize: no tests carry the labels $labels" >&2
    exit 1
  fi
  cmake --build "$builddir" -j"$(nproc)" --target "${targets[@]}"
  select=(-L "$labels")
else
  cmake --build "$builddir" -j"$(nproc)"
  select=()
fi

export ORVELLE_TIME_SCALE=${ORVELLE_TIME_SCALE:-$scale_default}
factor=$(awk -v s="$ORVELLE_TIME_SCALE" 'BEGIN { s += 0; f = int(s); if (f < s) f++; print (f < 1 ? 1 : f) }')
export QTEST_FUNCTION_TIMEOUT=$((300000 * factor))
export QT_QPA_PLATFORM=offscreen
# fast_unwind_on_malloc=0: whole stacks through the uninstrumented toolkit libraries, so
# that a leak report names where its allocation came from.
# allocator_may_return_null=1: the views ask for bitmaps as large as a script names and
# handle a refused allocation (the image stays empty), so a huge request must fail like
# malloc does, not end the run.
export ASAN_OPTIONS="allocator_may_return_null=1:halt_on_error=1:abort_on_error=0:detect_leaks=1:fast_unwind_on_malloc=0:strict_string_checks=1:check_initialization_order=1:suppressions=$suppressions/asan.supp"
export LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0"
# Recoverable checks plus halt_on_error, so that a suppressed report does not end the run.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$suppressions/ubsan.supp"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$suppressions/tsan.supp"
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "${XDG_RUNTIME_DIR}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d /tmp/orvelle-runtime.XXXXXX)
  chmod 700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
fi

cd "$builddir"
ctest --output-on-failure --timeout $((600 * factor)) -j2 "${select[@]}" "$@"
