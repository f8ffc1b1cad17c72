#!/usr/bin/env bash
# compile-only.sh compile|link COMMAND...: the compiler and linker launcher of the benchmark
# programs in the CI sanitizer tree (ge_bench in cmake/GeHelpers.cmake), where they only need to
# compile. "compile" runs the compiler's command with -fsyntax-only (every source parsed and its
# templates instantiated, so any compile error still fails the build, without generating code);
# "link" links nothing. Both then leave an empty file as the step's output, so the build sees the
# step done and does not repeat it.
set -euo pipefail
mode=$1
shift
out=""
prev=""
for arg in "$@"; do
  if [ "$prev" = -o ]; then out=$arg; fi
  prev=$arg
done
if [ -z "$out" ]; then echo "compile-only.sh: no -o in: $*" >&2; exit 1; fi
case "$mode" in
  compile) "$@" -fsyntax-only ;;
  link) ;;
  *) echo "compile-only.sh: unknown mode $mode" >&2; exit 1 ;;
esac
: >"$out"
