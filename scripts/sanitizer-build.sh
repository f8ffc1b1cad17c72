# Sourced by test.sh and run.sh: the sanitizer build's folder, options and run-time settings, kept
# in one place so both scripts configure build-asan/ the same way (no reconfigure between them).
root=${root:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
ge_asan_dir="$root/build-asan"
# Under CI the benchmarks compile here (they only need to build there), so CI builds one tree; they
# are compiled without code generation or links, most of them together in a few units (ge_bench
# and ge_bench_check in cmake/GeHelpers.cmake).
ge_asan_bench=OFF
if [ "${GE_CI:-}" = 1 ]; then ge_asan_bench=ON; fi
ge_asan_options=(-DGE_SANITIZE=ON -DGE_TEST_PROGRAMS=ON -DGE_BUILD_BENCH=$ge_asan_bench -DCMAKE_BUILD_TYPE=Debug)
# intercept_tls_get_addr=0: the leak check's thread walk crashes now and then on a stale dynamic
# TLS block of an unloaded library; without the interception those blocks are no roots of the
# leak search (which can only report more leaks, never fewer).
# handle_sigill: CI's undefined-behaviour checks trap (cmake/GeHelpers.cmake); the trap gets a
# back trace like any other fault.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0:handle_sigill=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan-mesa.supp:print_suppressions=0
# The data-race build (GE_RUN_SANITIZED=thread in run.sh): ThreadSanitizer alone, no test programs.
# halt_on_error: the first race ends the run with TSan's exit code (66), so a script sees it.
ge_tsan_dir="$root/build-tsan"
ge_tsan_options=(-DGE_SANITIZE=thread -DGE_TEST_PROGRAMS=OFF -DGE_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo)
ge_tsan_env=(TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1:suppressions=$root/scripts/tsan.supp")
