#!/usr/bin/env bash
# Builds the client and runs it on the sample data (headless; closes after GE_HEADLESS_SECONDS).
# The build folder is the one scripts/test.sh uses, with the same options; only the client, the
# libraries beside it and the sample data folder (data/sample in the build folder) are built here.
# GE_RUN_SANITIZED=1 builds and runs the client in the sanitizer build (build-asan/) instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
dir="$root/build"
options=()
if [ "${GE_RUN_SANITIZED:-}" = 1 ]; then
  source "$root/scripts/sanitizer-build.sh"
  dir=$ge_asan_dir
  options=("${ge_asan_options[@]}")
fi
"$root/scripts/build.sh" "$dir" "${options[@]}" -- client sample_data
export GE_HEADLESS_SECONDS=${GE_HEADLESS_SECONDS-3}
cd "$dir/data/sample"
exec "$dir/bin/client"
