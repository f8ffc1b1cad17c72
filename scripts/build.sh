#!/usr/bin/env bash
# build.sh DIR [cmake -D options...] [-- TARGET...]: configures DIR and builds it (every target,
# or only the TARGETs named). Without options it is the normal build: libraries, client, tools and
# benchmarks, no test programs (-DGE_TEST_PROGRAMS=ON adds them). DIR is configured again whenever its options change, so two
# commands that share DIR always build it with one set of options.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
# GE_CI=1 (set by .ci/run) builds the CI form: see GE_CI in cmake/GeHelpers.cmake.
ci=OFF
if [ "${GE_CI:-}" = 1 ]; then ci=ON; fi
options=(-DGE_BUILD_TESTS=ON -DGE_TEST_PROGRAMS=OFF -DGE_BUILD_BENCH=ON -DGE_SANITIZE=OFF -DGE_CI=$ci)
targets=()
while (($#)); do
  if [ "$1" = "--" ]; then shift; targets=("$@"); break; fi
  options+=("$1"); shift
done
jobs=${GE_JOBS:-$(nproc)}
stamp="$dir/ge-configure-options"
if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$stamp" 2>/dev/null)" != "${options[*]}" ]; then
  cmake -S "$root" -B "$dir" -G Ninja "${options[@]}" >/dev/null
  printf '%s' "${options[*]}" >"$stamp"
fi
if ((${#targets[@]})); then
  cmake --build "$dir" -j "$jobs" --target "${targets[@]}"
else
  cmake --build "$dir" -j "$jobs"
fi
