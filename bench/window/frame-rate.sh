#!/usr/bin/env bash
# The client's frame rate in its window on an X server of its own (Xvfb, 1280 x 1024 at 24 bits;
# the window 1024 x 768, drawn by Mesa's llvmpipe through the window's OpenGL context), in the
# sample world through scripts/run.sh: WindowFrameRate.run enters the world and plays four seconds
# with the interface and four with it hidden (U), six times in turn, so that both meet the same
# load. The client logs its measured rate once a second ("FPS = "); the rates of each phase, less
# its first (it spans the switch), give its median; each pair of phases gives the interface's share
# of the frame (1 - rate with / rate without), and the pairs' median is the share printed.
#
# frame-rate.sh [CORES]: the optimised build (build/, as run.sh builds it); CORES a taskset list
# for the client, the sample server and the X server (default: the cores this shell may use).
# Prints "window fps with interface: <median> (<rates>)", the same without, and "window interface
# share: <median of the pairs> (<shares>)".
#
# Aims: the game's limiter runs at 40 frames a second; the world frame's aim of at most 45 ms of CPU
# gives at least 20 frames a second in the window with the interface on a machine whose cores are
# free for llvmpipe's threads, and the interface at most 15 % of the frame (the rate without it at
# most 1 / 0.85 of the rate with it). On two cores llvmpipe fills with one thread beside the game's:
# the aim there is at least 10 frames a second (half the cores' fill; bench/README.md).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cores=${1:-}
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "frame-rate.sh: $tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done
pin=()
if [ -n "$cores" ]; then pin=(taskset -c "$cores"); fi
work=$(mktemp -d)
xpid=""
run=""
cleanup() {
  if [ -n "$run" ]; then kill "$run" 2>/dev/null || true; wait "$run" 2>/dev/null || true; fi
  if [ -n "$xpid" ]; then kill "$xpid" 2>/dev/null || true; wait "$xpid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
mkfifo "$work/display"
"${pin[@]}" Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xpid=$!
read -r -t 30 number <"$work/display" || { echo "frame-rate.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$number" GE_WINDOW=sdl GE_AUDIO=none
export GE_RUN_SCRIPT="$here/WindowFrameRate.run"
export GE_JOBS=${GE_JOBS:-3}
log="$work/run.log"
: >"$log"
# The program cache of an earlier run is used, as a player's second start would.
(cd "$root" && exec "${pin[@]}" env GE_RUN_SANITIZED= scripts/run.sh) >"$log" 2>&1 &
run=$!
for ((i = 0; i < 600; ++i)); do
  if grep -q "run script: done\|run script: line .* waited over 60 s\|run script: refused" "$log"; then break; fi
  if ! kill -0 "$run" 2>/dev/null; then break; fi
  sleep 1
done
# Closing the window ends the client in its normal order, and run.sh with it.
client=$(pgrep -n -x client -P "$run" 2>/dev/null || true)
if [ -n "$client" ]; then
  window=$(xdotool search --onlyvisible --pid "$client" 2>/dev/null | head -1 || true)
  if [ -n "$window" ]; then xdotool windowclose "$window" 2>/dev/null || true; else kill "$client" 2>/dev/null || true; fi
fi
for ((i = 0; i < 60; ++i)); do kill -0 "$run" 2>/dev/null || break; sleep 1; done
wait "$run" 2>/dev/null || true
run=""
if ! grep -q "run script: done" "$log"; then
  echo "frame-rate.sh: the run script did not finish; the log's end:" >&2
  tail -30 "$log" >&2
  exit 1
fi
if [ -n "${GE_FRAME_RATE_LOG:-}" ]; then cp "$log" "$GE_FRAME_RATE_LOG"; fi
# The script's "wait 4" lines start the phases, with and without the interface in turn.
mapfile -t starts < <(grep -n '^wait 4$' "$here/WindowFrameRate.run" | cut -d: -f1)
rates() {  # the phase's rates but its first, one a line
  awk -v at="$1" '
    /run script: line [0-9]+:/ { match($0, /line [0-9]+/); on = substr($0, RSTART + 5, RLENGTH - 5) + 0 == at
                                 skip = 1; next }
    /FPS = / && on { if (skip) { skip = 0; next }
                     v = $0; sub(/.*FPS = /, "", v); print v + 0 }' "$log"
}
median() {  # of the numbers on standard input, one a line
  sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) { print 0; exit } printf "%.3f\n", (v[int((NR + 1) / 2)] + v[int(NR / 2) + 1]) / 2 }'
}
with=() without=() shares=()
for ((p = 0; p + 1 < ${#starts[@]}; p += 2)); do
  mapfile -t a < <(rates "${starts[$p]}")
  mapfile -t b < <(rates "${starts[$((p + 1))]}")
  with+=("${a[@]}") without+=("${b[@]}")
  ma=$(printf '%s\n' "${a[@]}" | median) mb=$(printf '%s\n' "${b[@]}" | median)
  shares+=("$(awk -v a="$ma" -v b="$mb" 'BEGIN { printf "%.3f", (b > 0 ? 1 - a / b : 0) }')")
done
printf 'window fps with interface: %.1f (%s)\n' "$(printf '%s\n' "${with[@]}" | median)" "${with[*]}"
printf 'window fps without interface: %.1f (%s)\n' "$(printf '%s\n' "${without[@]}" | median)" "${without[*]}"
echo "window interface share: $(printf '%s\n' "${shares[@]}" | median) (${shares[*]})"
