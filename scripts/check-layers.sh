#!/usr/bin/env bash
# Fails when a library includes a header of a layer above its own, when a GameSource folder
# includes or links one on a higher floor or the GameSource folders include each other in a
# circle, or when libraries link in a cycle (below). Layers, bottom first:
#   base < platform, lib_src < scenegraph < engine < ui, net < GameSource < client, tools
# (tests/ and bench/ may include anything). Only includes that name a top folder are looked at.
# The game's floors are the numbered list under "## Floors" in GameSource/README.md.
# "check-layers.sh --arrows" only lists the include arrows between the GameSource folders.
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

# Fails when the libraries link in a cycle, in either of two graphs: the CMake declarations of the
# library folders (ge_library NAME ... DEPS ..., add_library, target_link_libraries; an ALIAS
# stands for its target), read without a build folder; and the target graph CMake itself makes
# (cmake --graphviz of a throwaway configure, skipped when cmake is missing or
# GE_LAYERS_DECLARED_ONLY=1). Names that are not libraries of this tree are left out. Both feed
# "lib NAME" and "use NAME DEPENDENCY" lines to one cycle search.
find_cycles() {
  awk -v graph="$1" -v nodes="${2:-libraries}" -v node="${3:-library}" '
    $1 == "lib" { library[$2] = 1; next }
    $1 == "use" { uses[$2] = uses[$2] " " $3 }
    # Depth-first walk; a name met again while still on the path closes a cycle.
    function walk(v,    k, m, list, d, s) {
      state[v] = 1; path[++depth] = v
      m = split(uses[v], list, " ")
      for (k = 1; k <= m; ++k) {
        d = list[k]
        if (!(d in library) || d == v) continue
        if (state[d] == 1) {
          cycle = d
          for (s = depth; s >= 1 && path[s] != d; --s) cycle = path[s] " -> " cycle
          cycle = d " -> " cycle
          if (!(cycle in seen)) { seen[cycle] = 1; printf "%s cycle (%s): %s\n", node, graph, cycle > "/dev/stderr"; bad = 1 }
        } else if (state[d] == 0) walk(d)
      }
      --depth; state[v] = 2
    }
    END {
      for (v in library) state[v] = 0
      for (v in library) if (state[v] == 0) walk(v)
      if (bad) { printf "check-layers: the %s form a cycle (%s)\n", nodes, graph > "/dev/stderr"; exit 1 }
      count = 0; for (v in library) ++count
      printf "check-layers: the %s graph of %d %s is acyclic\n", graph, count, nodes
    }'
}

# The GameSource folders: a folder is the component below GameSource/ZQGameLib/, or below
# GameSource/ for the others. game_floors prints "floor N FOLDER" from the README's list;
# game_arrows prints "FROM TO FILE:LINE" for each include of another GameSource folder's header.
game_floors() {
  awk '
    /^## / { on = ($0 == "## Floors"); next }
    on && /^[0-9]+\. / {
      n = $1; sub(/\.$/, "", n)
      names = $0; sub(/:.*/, "", names)
      while (match(names, /`[^`]+`/)) {
        print "floor", n, substr(names, RSTART + 1, RLENGTH - 2)
        names = substr(names, RSTART + RLENGTH)
      }
    }' GameSource/README.md
}
game_arrows() {
  { grep -rnE --include='*.h' --include='*.hpp' --include='*.c' --include='*.cc' --include='*.cpp' \
      --include='*.inc' --include='*.in' '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]GameSource/' GameSource || true; } |
    awk '
      function folder(path,    parts, n) {
        n = split(path, parts, "/")
        if (parts[2] == "ZQGameLib") return n > 3 ? parts[3] : ""
        return n > 2 ? parts[2] : ""
      }
      {
        file = $0; sub(/:.*/, "", file)
        rest = substr($0, length(file) + 2); line = rest; sub(/:.*/, "", line)
        target = rest; sub(/^[^<"]*[<"]/, "", target); sub(/[>"].*/, "", target)
        from = folder(file); to = folder(target)
        if (from != "" && to != "" && from != to) print from, to, file ":" line
      }'
}

if [ "${1:-}" = --arrows ]; then
  { game_floors; game_arrows; } | awk '
    $1 == "floor" { floor[$3] = $2; next }
    { count[$1 " " $2]++ }
    END {
      for (k in count) {
        split(k, p, " ")
        up = (p[1] in floor) && (p[2] in floor) && floor[p[2]] + 0 > floor[p[1]] + 0
        printf "%s (%s) -> %s (%s): %d%s\n", p[1], floor[p[1]], p[2], floor[p[2]], count[k], up ? "  against the floors" : ""
      }
    }' | sort
  exit 0
fi

floors=$(game_floors)
if [ -z "$floors" ]; then
  echo "check-layers: GameSource/README.md lists no floors" >&2
  exit 1
fi
echo "$floors" | awk '
  { names[$2] = names[$2] (names[$2] == "" ? "" : ", ") $3; if ($2 + 0 > top) top = $2 + 0 }
  END { printf "check-layers: GameSource floors, bottom first:"; for (i = 1; i <= top; ++i) if (i in names) printf " %d %s;", i, names[i]; print "" }'
# Every folder stands on a floor, and no include reaches a higher one.
{ echo "$floors"; for d in GameSource/ZQGameLib/*/ GameSource/*/; do d=${d%/}; [ "$d" = GameSource/ZQGameLib ] || echo "folder ${d##*/} $d"; done; game_arrows; } | awk '
  $1 == "floor" { floor[$3] = $2; next }
  $1 == "folder" { folders[$2] = $3; next }
  {
    if (!($1 in floor)) { unplaced[$1] = 1; next }
    if (!($2 in floor)) { printf "floor violation: %s includes %s/, a folder on no floor\n", $3, $2 > "/dev/stderr"; bad = 1; next }
    if (floor[$2] + 0 > floor[$1] + 0) {
      printf "floor violation: %s includes %s/ (floor %s, above %s/ on floor %s)\n", $3, $2, floor[$2], $1, floor[$1] > "/dev/stderr"
      bad = 1
    }
  }
  END {
    for (f in folders) if (!(f in floor)) unplaced[f] = 1
    for (f in unplaced) { printf "floor violation: %s/ stands on no floor of GameSource/README.md\n", f > "/dev/stderr"; bad = 1 }
    if (bad) { print "check-layers: a GameSource folder includes one above its floor" > "/dev/stderr"; exit 1 }
    print "check-layers: no GameSource include above its floor"
  }'
{ echo "$floors" | awk '{ print "lib", $3 }'; game_arrows | awk '{ print "use", $1, $2 }' | sort -u; } |
  find_cycles "GameSource include" folders folder
# No GameSource library links one declared in a folder on a higher floor (ge_library NAME ... DEPS
# ..., add_library, target_link_libraries of the folders' CMakeLists.txt).
{ echo "$floors"; find GameSource -name CMakeLists.txt -print0 | sort -z | xargs -0 -r awk '
    BEGIN { RS = ")" }
    {
      gsub(/#[^\n]*/, "")
      if (!match($0, /(ge_library|add_library|target_link_libraries)[[:space:]]*\(/)) next
      command = substr($0, RSTART, RLENGTH); sub(/[[:space:]]*\($/, "", command)
      n = split(FILENAME, parts, "/")
      folder = parts[2] == "ZQGameLib" ? parts[3] : parts[2]
      m = split(substr($0, RSTART + RLENGTH), word, /[[:space:]]+/)
      name = ""; taking = (command == "target_link_libraries")
      for (i = 1; i <= m; ++i) {
        w = word[i]
        if (w == "") continue
        if (name == "") { name = w; if (command != "target_link_libraries") print "lib", name, folder, FILENAME; continue }
        if (w == "DEPS") { taking = 1; continue }
        if (w == "SOURCES" || w == "FOLDERS" || w == "ALIAS") { taking = 0; continue }
        if (taking && w !~ /^(PUBLIC|PRIVATE|INTERFACE)$/) print "dep", name, w
      }
    }'; } | awk '
  $1 == "floor" { floor[$3] = $2; next }
  $1 == "lib" { folder[$2] = $3; file[$2] = $4; next }
  $1 == "dep" { deps[++n] = $2 " " $3 }
  END {
    for (i = 1; i <= n; ++i) {
      split(deps[i], d, " ")
      if (!(d[1] in folder) || !(d[2] in folder)) continue
      a = folder[d[1]]; b = folder[d[2]]
      if ((a in floor) && (b in floor) && floor[b] + 0 > floor[a] + 0) {
        printf "floor violation: %s: %s links %s of %s/ (floor %s, above %s/ on floor %s)\n", file[d[1]], d[1], d[2], b, floor[b], a, floor[a] > "/dev/stderr"
        bad = 1
      }
    }
    if (bad) { print "check-layers: a GameSource library links one above its floor" > "/dev/stderr"; exit 1 }
    print "check-layers: no GameSource library links one above its floor"
  }'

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
        if (command == "add_library" && w == "ALIAS") { if (i < n) alias[name] = word[i + 1]; delete library[name]; break }
        if (w == "DEPS") { taking = 1; continue }
        if (w == "SOURCES" || w == "FOLDERS") { taking = 0; continue }
        if (taking && w !~ /^(PUBLIC|PRIVATE|INTERFACE)$/) uses[name] = uses[name] " " w
      }
    }
    function resolve(v,    hops) { for (hops = 0; (v in alias) && hops < 8; ++hops) v = alias[v]; return v }
    END {
      for (v in library) print "lib", v
      for (v in uses) {
        from = resolve(v)
        m = split(uses[v], list, " ")
        for (k = 1; k <= m; ++k) print "use", from, resolve(list[k])
      }
    }' | find_cycles declared

if [ "${GE_LAYERS_DECLARED_ONLY:-}" != 1 ] && command -v cmake >/dev/null; then
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  if ! cmake -S . -B "$scratch/build" -G Ninja -DGE_BUILD_TESTS=ON -DGE_TEST_PROGRAMS=ON -DGE_BUILD_BENCH=ON \
      --graphviz="$scratch/graph.dot" >"$scratch/configure.log" 2>&1; then
    cat "$scratch/configure.log" >&2
    echo "check-layers: cmake could not configure the tree for its target graph" >&2
    exit 1
  fi
  # Nodes: "nodeN" [ label = "name", shape = S ]; libraries are the octagons (static, shared,
  # module), interface and object libraries. Edges: "nodeA" -> "nodeB".
  awk '
    match($0, /^[[:space:]]*"node[0-9]+" \[ label = "[^"]*", shape = [a-z]+/) {
      split($0, q, "\""); id = q[2]; label = q[4]; sub(/\\n.*/, "", label)  # aliases follow a \n
      shape = $0; sub(/.*shape = /, "", shape); sub(/[^a-z].*/, "", shape)
      name[id] = label
      if (shape ~ /octagon$/ || shape == "pentagon" || shape == "hexagon") print "lib", label
      next
    }
    match($0, /^[[:space:]]*"node[0-9]+" -> "node[0-9]+"/) {
      split($0, q, "\""); edges[++n] = q[2] " " q[4]
    }
    END { for (i = 1; i <= n; ++i) { split(edges[i], e, " "); print "use", name[e[1]], name[e[2]] } }
  ' "$scratch/graph.dot" | find_cycles "CMake target"
fi
