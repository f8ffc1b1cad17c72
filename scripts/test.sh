#!/usr/bin/env bash
# Builds everything and runs every test. The normal build (the one run.sh uses) builds the
# libraries, the client, the tools and the benchmarks; the tests build and run once, in the
# ASan + UBSan build (a normal-build run would repeat the same cases over optimised libraries).
# Under CI (GE_CI=1) the normal build is left out and the benchmarks compile in the sanitizer
# build: one tree instead of two. GE_TEST_NORMAL=1 also builds and runs the tests in the normal
# build. A test run that finds no test at all fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
jobs=${GE_JOBS:-$(nproc)}
# A test that fails runs once more before it counts as failed: the client runs share the machine
# with the whole suite, and one frame too slow at the wrong moment can miss what they look for. A
# fault fails both runs.
# After the run it shows the script module's surface line (GameScriptSurfaceTest), passed or not.
run_suite() {
  local dir=$1; shift
  "$root/scripts/build.sh" "$dir" "$@"
  local status=0
  (cd "$dir" && ctest --output-on-failure --no-tests=error -j "$jobs" --timeout 300 --repeat until-pass:2) || status=$?
  grep -h -m1 -o 'GameScript surface: [0-9]*/[0-9]* functions.*' "$dir"/Testing/Temporary/LastTest*.log 2>/dev/null |
    head -n1 || true
  return $status
}
if [ "${GE_TEST_NORMAL:-}" = 1 ]; then
  echo "== normal build"
  run_suite "$root/build" -DGE_TEST_PROGRAMS=ON
elif [ "${GE_CI:-}" != 1 ]; then
  echo "== normal build"
  "$root/scripts/build.sh" "$root/build"
fi
echo "== sanitizer build"
source "$root/scripts/sanitizer-build.sh"
run_suite "$ge_asan_dir" "${ge_asan_options[@]}"
# GE_TEST_TSAN=1: the client's road under ThreadSanitizer (its own tree, build-tsan/), run for
# each of GE_TSAN_SECONDS (3: the selection scene loading, 8: inside it, 12: just after world
# entry, 20: in the world), then drawn through OpenGL headless (GE_D3D9_DRAW=gl) for each of
# GE_TSAN_GL_SECONDS (12 and 20) and once in a window on an X server of its own (Xvfb, 20 s), with
# Mesa's rasteriser threads on as run.sh has them; a reported race, the client's or the sample
# server's, fails the run. Not part of CI: the extra tree costs more than CI's budget allows.
if [ "${GE_TEST_TSAN:-}" = 1 ]; then
  echo "== thread sanitizer client runs"
  log=$(mktemp)
  # A runtime folder of its own: the single-instance lock lives there, so a client someone else
  # runs on the machine does not end these runs.
  tsan_xdg=$(mktemp -d)
  xvfb=""
  trap 'rm -f "$log"; rm -rf "$tsan_xdg"; if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi' EXIT
  tsan_run() {
    local what=$1; shift
    echo "-- $what"
    env "$@" XDG_RUNTIME_DIR="$tsan_xdg" GE_RUN_SANITIZED=thread "$root/scripts/run.sh" 2>&1 | tee "$log"
    # The sample server's reports count too (run.sh passes on the client's status only).
    if grep -q "WARNING: ThreadSanitizer" "$log"; then
      echo "test.sh: ThreadSanitizer reported a race in the run: $what" >&2
      exit 1
    fi
  }
  for seconds in ${GE_TSAN_SECONDS:-3 8 12 20}; do
    tsan_run "GE_HEADLESS_SECONDS=$seconds" GE_HEADLESS_SECONDS=$seconds
  done
  for seconds in ${GE_TSAN_GL_SECONDS:-12 20}; do
    tsan_run "GE_D3D9_DRAW=gl GE_HEADLESS_SECONDS=$seconds" GE_WINDOW=none GE_D3D9_DRAW=gl GE_HEADLESS_SECONDS=$seconds
  done
  # The window: Xvfb picks a free display and names it on descriptor 3.
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
  display=$(head -n1 "$display_file")
  rm -f "$display_file"
  if [ -z "$display" ]; then echo "test.sh: Xvfb did not start" >&2; exit 1; fi
  tsan_run "a window on :$display, 20 s" DISPLAY=":$display" GE_WINDOW=sdl GE_AUDIO=none GE_HEADLESS_SECONDS=20
fi
