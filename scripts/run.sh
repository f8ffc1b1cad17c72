#!/usr/bin/env bash
# Builds the client and runs it on the sample data (headless; closes after GE_HEADLESS_SECONDS).
# The build folder is the one scripts/test.sh uses, with the same options; only the client, the
# libraries beside it and the sample data folder (build/data/sample) are built here.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" "$root/build" -- client sample_data
export GE_HEADLESS_SECONDS=${GE_HEADLESS_SECONDS-3}
cd "$root/build/data/sample"
exec "$root/build/bin/client"
