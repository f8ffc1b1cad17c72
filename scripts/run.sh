#!/usr/bin/env bash
# Builds the client and runs it on the sample data, with the sample game server (bin/sample_server)
# listening on a free loopback port before the client starts (the client reads a copy of
# launch.txt naming that port) and stopped after it ends. The build folder is the one
# scripts/test.sh uses, with the same options; only the client, the libraries beside it, the sample
# server and the sample data folder (data/sample in the build folder) are built here.
# With a display (DISPLAY or WAYLAND_DISPLAY, or GE_WINDOW=sdl; GE_WINDOW=none never) the client
# opens its window and runs until it is closed. The account starts without roles (the sample
# server's --no-roles), the ferryman brings his sprite (--sprite) and greets her (--greet), a monster stands by (--monster) and the client plays data/sample/NewRole.run (GE_RUN_SCRIPT names another
# script; empty: none): a new role is created, chosen and entered through the panels, and in the
# world the team form's "btnTeamInvite" invites a player (its text shows the game texts). Headless, the
# run lasts until two seconds after the run script's last line ("run script: done"), at most 240 s;
# without a run script until the client has shown the world for ten seconds ("ProcedureChanged 3"
# in its log; the sample server transfers the role four seconds after the running world's first
# heartbeat probe), at most 90 s. GE_HEADLESS_SECONDS
# sets a fixed time instead (empty: until SIGINT/SIGTERM). GE_SAMPLE_CROWD=N brings N NPCs of the
# ferryman's look on a grid ahead of the spawn point with him (the sample server's --crowd N).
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
windowed=0
if [ "${GE_WINDOW:-}" != none ] &&
   { [ "${GE_WINDOW:-}" = sdl ] || [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  windowed=1
fi
# watch: 0 the client keeps its own time (GE_HEADLESS_SECONDS); 1 run.sh ends a headless run (below).
watch=0
if [ -z "${GE_HEADLESS_SECONDS+set}" ]; then watch=1; fi
cd "$dir/data/sample"
# The server takes a free port and names it; the client reads a copy of launch.txt with that port,
# so runs side by side never share a server.
run_dir=$(mktemp -d)
server=""
client=""
trap 'if [ -n "$client" ]; then kill "$client" 2>/dev/null || true; fi
      if [ -n "$server" ]; then kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true; fi
      rm -rf "$run_dir"' EXIT
LC_ALL=C sed -E 's/^(server=127\.0\.0\.1):[0-9]+/\1:0/' launch.txt >"$run_dir/server-launch.txt"
mkfifo "$run_dir/server-out"
crowd=()
if [ -n "${GE_SAMPLE_CROWD:-}" ]; then crowd=(--crowd "$GE_SAMPLE_CROWD"); fi
"$dir/bin/sample_server" "$run_dir/server-launch.txt" --team --no-roles --sprite --greet --monster "${crowd[@]}" >"$run_dir/server-out" &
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
export GE_RUN_SCRIPT="${GE_RUN_SCRIPT-$dir/data/sample/NewRole.run}"
mkfifo "$run_dir/client-out"
"$dir/bin/client" >"$run_dir/client-out" 2>&1 &
client=$!
exec 4<"$run_dir/client-out"
headless=$((1 - windowed))
limit=90
if [ -n "$GE_RUN_SCRIPT" ]; then limit=240; fi  # the whole road of the run script
ceiling=$((SECONDS + limit))
stop_at=""
stopped=0
partial=""
while :; do
  if IFS= read -r -t 1 line <&4; then
    line="$partial$line"
    partial=""
    printf '%s\n' "$line"
    case "$line" in
      # Past the sample server's transfer; with a run script, two seconds after its last line.
      *"ProcedureChanged 3"*) if [ -z "$GE_RUN_SCRIPT" ]; then stop_at=$((SECONDS + 10)); fi ;;
      "run script: done"* | "run script: line "*" waited over 60 s"* | "run script: refused"*) stop_at=$((SECONDS + 2)) ;;
      # The display refused the window: a headless run after all.
      *"Window: "*"stay headless"*) headless=1; ceiling=$((SECONDS + limit)) ;;
    esac
  else
    status=$?
    if [ "$status" -le 128 ]; then
      [ -n "$partial$line" ] && printf '%s\n' "$partial$line"
      break  # the client's output ended
    fi
    partial="$partial$line"
  fi
  if [ "$watch" = 1 ] && [ "$headless" = 1 ] && [ "$stopped" = 0 ] &&
     { [ "$SECONDS" -ge "$ceiling" ] || { [ -n "$stop_at" ] && [ "$SECONDS" -ge "$stop_at" ]; }; }; then
    kill -TERM "$client" 2>/dev/null || true  # the client closes its window and shuts down in order
    stopped=1
  fi
done
status=0
wait "$client" || status=$?
client=""
exit "$status"
