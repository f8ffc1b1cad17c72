#!/usr/bin/env bash
# Builds the client and runs it on the sample data (headless; closes after GE_HEADLESS_SECONDS),
# with the sample game server (build/bin/sample_server) listening on the launch file's address
# before the client starts and stopped after it ends. The build folder is the one scripts/test.sh
# uses, with the same options; only the client, the libraries beside it, the sample server and
# the sample data folder (build/data/sample) are built here.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" "$root/build" -- client sample_data sample_server
export GE_HEADLESS_SECONDS=${GE_HEADLESS_SECONDS-3}
cd "$root/build/data/sample"
"$root/build/bin/sample_server" launch.txt &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true' EXIT
status=0
"$root/build/bin/client" || status=$?
exit "$status"
