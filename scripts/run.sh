#!/usr/bin/env bash
# Builds the client and runs it on the sample data (headless; closes after GE_HEADLESS_SECONDS),
# with the sample game server (bin/sample_server) listening on a free loopback port before the
# client starts (the client reads a copy of launch.txt naming that port) and stopped after it ends. The build folder is the one scripts/test.sh uses,
# with the same options; only the client, the libraries beside it, the sample server and the
# sample data folder (data/sample in the build folder) are built here.
# GE_RUN_SANITIZED=1 builds and runs the client in the sanitizer build (build-asan/) instead;
# GE_RUN_SANITIZED=thread in the ThreadSanitizer build (build-tsan/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
dir="$root/build"
options=()
if [ "${GE_RUN_SANITIZED:-}" = 1 ]; then
  source "$root/scripts/sanitizer-build.sh"
  dir=$ge_asan_dir
  options=("${ge_asan_options[@]}")
elif [ "${GE_RUN_SANITIZED:-}" = thread ]; then
  source "$root/scripts/sanitizer-build.sh"
  dir=$ge_tsan_dir
  options=("${ge_tsan_options[@]}")
  export "${ge_tsan_env[@]}"
fi
"$root/scripts/build.sh" "$dir" "${options[@]}" -- client sample_data sample_server
export GE_HEADLESS_SECONDS=${GE_HEADLESS_SECONDS-3}
cd "$dir/data/sample"
# The server takes a free port and names it; the client reads a copy of launch.txt with that port,
# so runs side by side never share a server.
run_dir=$(mktemp -d)
server=""
trap 'if [ -n "$server" ]; then kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true; fi; rm -rf "$run_dir"' EXIT
LC_ALL=C sed -E 's/^(server=127\.0\.0\.1):[0-9]+/\1:0/' launch.txt >"$run_dir/server-launch.txt"
mkfifo "$run_dir/server-out"
"$dir/bin/sample_server" "$run_dir/server-launch.txt" >"$run_dir/server-out" &
server=$!
port=""
exec 3<"$run_dir/server-out"
while IFS= read -r line <&3; do
  printf '%s\n' "$line"
  case "$line" in
    *"listening on "*) port=${line##*:}; break ;;
  esac
done
if [ -z "$port" ]; then echo "run.sh: the sample server did not start" >&2; exit 1; fi
cat <&3 &
LC_ALL=C sed -E "s/^(server=127\.0\.0\.1):[0-9]+/\1:$port/" launch.txt >"$run_dir/launch.txt"
export GE_LAUNCH_FILE="$run_dir/launch.txt"
status=0
"$dir/bin/client" || status=$?
exit "$status"
