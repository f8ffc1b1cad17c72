#!/usr/bin/env bash
# Fails when a library includes a header of a layer above its own. Layers, bottom first:
#   base < platform, lib_src < scenegraph < engine < ui, net < GameSource < client, tools
# (tests/ and bench/ may include anything). Only includes that name a top folder are looked at.
set -euo pipefail
cd "$(dirname "$0")/.."
tops=()
for t in base platform lib_src scenegraph engine ui net GameSource client tools; do [ -d "$t" ] && tops+=("$t"); done
grep -rnE --include='*.h' --include='*.hpp' --include='*.c' --include='*.cc' --include='*.cpp' \
  --include='*.inc' --include='*.in' '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][A-Za-z_]+/' "${tops[@]}" |
  awk '
    BEGIN {
      split("base:0 platform:1 lib_src:1 scenegraph:2 engine:3 ui:4 net:4 GameSource:5 client:6 tools:6 tests:7 bench:7", kv, " ")
      for (i in kv) { split(kv[i], p, ":"); rank[p[1]] = p[2] }
    }
    {
      file = $0; sub(/:.*/, "", file)
      rest = substr($0, length(file) + 2); line = rest; sub(/:.*/, "", line)
      target = rest; sub(/^[^<"]*[<"]/, "", target); sub(/\/.*/, "", target)
      from = file; sub(/\/.*/, "", from)
      if ((target in rank) && rank[target] > rank[from]) {
        printf "layer violation: %s:%s includes %s/ (a layer above %s/)\n", file, line, target, from > "/dev/stderr"
        bad = 1
      }
    }
    END {
      if (bad) { print "check-layers: a library includes one above it" > "/dev/stderr"; exit 1 }
      print "check-layers: no upward include"
    }'
