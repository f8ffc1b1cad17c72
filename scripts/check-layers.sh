#!/usr/bin/env bash
# Fails when a library includes a header of a layer above its own. Layers, bottom first:
#   base < platform, lib_src < scenegraph < engine < ui, net < GameSource < client, tools
# (tests/ and bench/ may include anything). Only includes that name a top folder are looked at.
set -euo pipefail
cd "$(dirname "$0")/.."
rank() {
  case $1 in
    base) echo 0 ;;
    platform | lib_src) echo 1 ;;
    scenegraph) echo 2 ;;
    engine) echo 3 ;;
    ui | net) echo 4 ;;
    GameSource) echo 5 ;;
    client | tools) echo 6 ;;
    tests | bench) echo 7 ;;
    *) echo -1 ;;
  esac
}
tops=(base platform lib_src scenegraph engine ui net GameSource client tools)
found=()
for t in "${tops[@]}"; do [ -d "$t" ] && found+=("$t"); done
bad=0
while IFS=: read -r file line target; do
  from=$(rank "${file%%/*}")
  to=$(rank "$target")
  if ((to > from)); then
    echo "layer violation: $file:$line includes $target/ (a layer above ${file%%/*}/)" >&2
    bad=1
  fi
done < <(grep -rnE --include='*.h' --include='*.hpp' --include='*.c' --include='*.cc' --include='*.cpp' \
           --include='*.inc' --include='*.in' '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][A-Za-z_]+/' \
           "${found[@]}" |
         sed -E 's/^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([A-Za-z_]+)\/.*/\1:\2:\3/')
if ((bad)); then
  echo "check-layers: a library includes one above it" >&2
  exit 1
fi
echo "check-layers: no upward include"
