#!/usr/bin/env bash
# Fails when a library includes a header of a layer above its own, or when libraries link in a
# cycle (below). Layers, bottom first:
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

# Fails when the libraries link in a cycle. The graph is read from the CMake declarations of the
# library folders (ge_library NAME ... DEPS ..., add_library, target_link_libraries), so no build
# folder is needed; names that are not libraries of this tree (packages, options) are left out.
find "${tops[@]}" -name CMakeLists.txt -print0 | sort -z | xargs -0 cat |
  awk '
    BEGIN { RS = ")" }
    {
      gsub(/#[^\n]*/, "")
      if (!match($0, /(ge_library|add_library|target_link_libraries)[[:space:]]*\(/)) next
      command = substr($0, RSTART, RLENGTH); sub(/[[:space:]]*\($/, "", command)
      n = split(substr($0, RSTART + RLENGTH), word, /[[:space:]]+/)
      name = ""; taking = (command == "target_link_libraries")
      for (i = 1; i <= n; ++i) {
        w = word[i]
        if (w == "") continue
        if (name == "") { name = w; if (command != "target_link_libraries") library[name] = 1; continue }
        if (w == "DEPS") { taking = 1; continue }
        if (w == "SOURCES") { taking = 0; continue }
        if (taking && w !~ /^(PUBLIC|PRIVATE|INTERFACE)$/) uses[name] = uses[name] " " w
      }
    }
    # Depth-first walk; a name met again while still on the path closes a cycle.
    function walk(v,    k, m, list, d) {
      state[v] = 1; path[++depth] = v
      m = split(uses[v], list, " ")
      for (k = 1; k <= m; ++k) {
        d = list[k]
        if (!(d in library) || d == v) continue
        if (state[d] == 1) {
          cycle = d
          for (s = depth; s >= 1 && path[s] != d; --s) cycle = path[s] " -> " cycle
          cycle = d " -> " cycle
          if (!(cycle in seen)) { seen[cycle] = 1; printf "library cycle: %s\n", cycle > "/dev/stderr"; bad = 1 }
        } else if (state[d] == 0) walk(d)
      }
      --depth; state[v] = 2
    }
    END {
      for (v in library) state[v] = 0
      for (v in library) if (state[v] == 0) walk(v)
      if (bad) { print "check-layers: the libraries link in a cycle" > "/dev/stderr"; exit 1 }
      count = 0; for (v in library) ++count
      printf "check-layers: the graph of %d libraries is acyclic\n", count
    }'
