#!/usr/bin/env bash
# Builds the client and runs it on the sample data (headless; closes after GE_HEADLESS_SECONDS),
# with the sample game server (bin/sample_server) listening on the launch file's address before
# the client starts and stopped after it ends. The build folder is the one scripts/test.sh uses,
# with the same options; only the client, the libraries beside it, the sample server and the
# sample data folder (data/sample in the build folder) are built here.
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
"$root/scripts/build.sh" "$dir" "${options[@]}" -- client sample_data sample_server
export GE_HEADLESS_SECONDS=${GE_HEADLESS_SECONDS-3}
cd "$dir/data/sample"
"$dir/bin/sample_server" launch.txt &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true' EXIT
status=0
"$dir/bin/client" || status=$?
exit "$status"
