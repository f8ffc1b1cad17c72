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
# Prints "window fps with interface: <median> (<rates>)", the same without, "window interface
# share: <median of the pairs> (<shares>)", and the same three for the client's CPU time a frame
# (all its threads, llvmpipe's among them; read ten times a second beside the log's length):
# "window interface share of the CPU" is 1 - CPU a frame without / with, the pairs' median.
#
# Aims: the game's limiter runs at 40 frames a second; with the interface at least 38 frames a second
# on two cores (CORES two cores, the X server on them too) of an otherwise quiet machine, which a
# world frame of at most 30 ms of CPU (world_frame_bench) allows. GE_SAMPLE_CROWD=200 brings 200
# characters of the sample NPC's model into view: aim at least 20 frames a second on two cores.
# The interface: at most 15 % of the frame's CPU (the share of the CPU). What it must cost: the
# panels of the sample run (portraits, mini-map, quest track, chat, bars, their texts) pass 0.28 of
# the window's pixels of the 1.52 a frame with them passes (GE_D3D9_DRAW_COST): 18 % of the fill if
# a panel pixel cost a world pixel; their blended single-texture draws cost 8.5 % of the draws' CPU
# (4.9 of 57.9 ms), and the client's own interface work (layout, text, the window tree) 0.5 ms a
# frame (perf); 0.15 leaves 0.05 for load. The wall-time share is a figure: with the machine
# loaded the client gets 1.3-1.5 of the cores and its rate swings 3-30 frames a second between
# seconds, so the pairs' shares of one run spread from -0.25 to 0.85 (the CPU shares 0.0-0.22).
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
sampler=""
cleanup() {
  if [ -n "$sampler" ]; then kill "$sampler" 2>/dev/null || true; fi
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
# The client's CPU time (all its threads, clock ticks) beside the log's length, ten times a second:
# the CPU a frame of each phase does not depend on how much of the cores other work leaves it.
(
  client=""
  while [ -z "$client" ]; do
    kill -0 "$run" 2>/dev/null || exit 0
    client=$(pgrep -n -x client -P "$run" 2>/dev/null || true)
    sleep 0.1
  done
  while read -r -a stat <"/proc/$client/stat" 2>/dev/null; do
    echo "$(wc -l <"$log") $((stat[13] + stat[14]))"
    sleep 0.1
  done
) >"$work/cpu" 2>/dev/null &
sampler=$!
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
wait "$sampler" 2>/dev/null || true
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
cpu_per_frame() {  # ms of the client's CPU a frame over the phase's rates but its first
  if [ ! -s "$work/cpu" ]; then echo 0; return; fi
  awk -v at="$1" -v tick="$(getconf CLK_TCK)" '
    FNR == NR { lines[++n] = $1; ticks[n] = $2; next }
    /run script: line [0-9]+:/ { match($0, /line [0-9]+/); on = substr($0, RSTART + 5, RLENGTH - 5) + 0 == at
                                 count = 0; next }
    /FPS = / && on { v = $0; sub(/.*FPS = /, "", v)
                     if (count++ == 0) first = FNR; else { last = FNR; frames += v + 0 } }
    function after(line) { for (i = 1; i <= n; ++i) if (lines[i] >= line) return ticks[i]; return -1 }
    END { a = after(first); b = after(last)
          if (frames > 0 && a >= 0 && b >= a) printf "%.2f\n", (b - a) * 1000 / tick / frames; else print 0 }' "$work/cpu" "$log"
}
with=() without=() shares=() cpu_with=() cpu_without=() cpu_shares=()
for ((p = 0; p + 1 < ${#starts[@]}; p += 2)); do
  mapfile -t a < <(rates "${starts[$p]}")
  mapfile -t b < <(rates "${starts[$((p + 1))]}")
  with+=("${a[@]}") without+=("${b[@]}")
  ma=$(printf '%s\n' "${a[@]}" | median) mb=$(printf '%s\n' "${b[@]}" | median)
  shares+=("$(awk -v a="$ma" -v b="$mb" 'BEGIN { printf "%.3f", (b > 0 ? 1 - a / b : 0) }')")
  ca=$(cpu_per_frame "${starts[$p]}") cb=$(cpu_per_frame "${starts[$((p + 1))]}")
  cpu_with+=("$ca") cpu_without+=("$cb")
  cpu_shares+=("$(awk -v a="$ca" -v b="$cb" 'BEGIN { printf "%.3f", (a > 0 ? 1 - b / a : 0) }')")
done
printf 'window fps with interface: %.1f (%s)\n' "$(printf '%s\n' "${with[@]}" | median)" "${with[*]}"
printf 'window fps without interface: %.1f (%s)\n' "$(printf '%s\n' "${without[@]}" | median)" "${without[*]}"
echo "window interface share: $(printf '%s\n' "${shares[@]}" | median) (${shares[*]})"
printf 'window CPU ms a frame with interface: %.1f (%s)\n' "$(printf '%s\n' "${cpu_with[@]}" | median)" "${cpu_with[*]}"
printf 'window CPU ms a frame without interface: %.1f (%s)\n' "$(printf '%s\n' "${cpu_without[@]}" | median)" "${cpu_without[*]}"
echo "window interface share of the CPU: $(printf '%s\n' "${cpu_shares[@]}" | median) (${cpu_shares[*]})"
