#!/usr/bin/env bash
# Builds everything and runs every test. The normal build (the one run.sh uses) builds the
# libraries, the client, the tools and the benchmarks; the tests build and run once, in the
# ASan + UBSan build (a normal-build run would repeat the same cases over optimised libraries).
# GE_TEST_NORMAL=1 also builds and runs the tests in the normal build. A test run that finds no
# test at all fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
jobs=${GE_JOBS:-$(nproc)}
run_suite() {
  local dir=$1; shift
  "$root/scripts/build.sh" "$dir" "$@"
  (cd "$dir" && ctest --output-on-failure --no-tests=error -j "$jobs" --timeout 300)
}
echo "== normal build"
if [ "${GE_TEST_NORMAL:-}" = 1 ]; then
  run_suite "$root/build" -DGE_TEST_PROGRAMS=ON
else
  "$root/scripts/build.sh" "$root/build"
fi
echo "== sanitizer build"
# intercept_tls_get_addr=0: the leak check's thread walk crashes now and then on a stale dynamic
# TLS block of an unloaded library; without the interception those blocks are no roots of the
# leak search (which can only report more leaks, never fewer).
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan-mesa.supp:print_suppressions=0
run_suite "$root/build-asan" -DGE_SANITIZE=ON -DGE_TEST_PROGRAMS=ON -DGE_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
