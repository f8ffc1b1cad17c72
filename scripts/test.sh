#!/usr/bin/env bash
# Builds and runs every test twice: a normal build, then an ASan + UBSan build. A build whose
# test run finds no test at all fails.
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
run_suite "$root/build"
echo "== sanitizer build"
# intercept_tls_get_addr=0: the leak check's thread walk crashes now and then on a stale dynamic
# TLS block of an unloaded library; without the interception those blocks are no roots of the
# leak search (which can only report more leaks, never fewer).
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan-mesa.supp:print_suppressions=0
run_suite "$root/build-asan" -DGE_SANITIZE=ON -DGE_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
