#!/usr/bin/env bash
# Builds the client and runs it on data/sample/ (headless; closes after GE_HEADLESS_SECONDS).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" "$root/build" -DGE_BUILD_TESTS=OFF -DGE_BUILD_BENCH=OFF
export GE_HEADLESS_SECONDS=${GE_HEADLESS_SECONDS-3}
cd "$root/data/sample"
exec "$root/build/bin/client"
