#!/usr/bin/env bash
# Runs scripts/check-layers.sh on small trees with one fault planted in each, and on a copy of
# this tree's GameSource/ with an include against its floors: each fault fails the check with the
# message that names it, and the trees without one pass. Argument: the project's source folder.
set -uo pipefail
source_dir=${1:?source folder}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export GE_LAYERS_DECLARED_ONLY=1
failures=0

# A tree of two top layers and the game's four folders on three floors:
#   1 low   2 mid, side   3 top (GameSource/top, as the game module sits beside ZQGameLib)
make_tree() {
  local t=$1
  mkdir -p "$t/scripts" "$t/base" "$t/engine" "$t/GameSource/ZQGameLib"/{low,mid,side} "$t/GameSource/top"
  cp "$source_dir/scripts/check-layers.sh" "$t/scripts/"
  cat >"$t/GameSource/README.md" <<'EOF'
# Game libraries

## Floors

1. `low`: the bottom
2. `mid`, `side`: two folders on one floor
3. `top`: the top

## `low`

what low holds
EOF
  printf '#pragma once\n' >"$t/base/Base.h"
  printf '#include "base/Base.h"\n' >"$t/engine/Engine.cpp"
  printf 'ge_library(engine DEPS base)\n' >"$t/engine/CMakeLists.txt"
  printf '#pragma once\n#include "engine/Engine.h"\n' >"$t/GameSource/ZQGameLib/low/Low.h"
  printf '#include "GameSource/ZQGameLib/low/Low.h"\n' >"$t/GameSource/ZQGameLib/low/Low.cpp"
  printf '#include "GameSource/ZQGameLib/low/Low.h"\n' >"$t/GameSource/ZQGameLib/mid/Mid.cpp"
  printf '#include "GameSource/ZQGameLib/mid/Mid.h"\n' >"$t/GameSource/ZQGameLib/side/Side.cpp"
  printf '#include "GameSource/ZQGameLib/mid/Mid.h"\n#include "GameSource/ZQGameLib/side/Side.h"\n' \
    >"$t/GameSource/top/Top.cpp"
  printf 'ge_library(zq_low DEPS engine)\n' >"$t/GameSource/ZQGameLib/low/CMakeLists.txt"
  printf 'ge_library(zq_mid DEPS zq_low)\n' >"$t/GameSource/ZQGameLib/mid/CMakeLists.txt"
  printf 'ge_library(zq_side DEPS zq_mid)\n' >"$t/GameSource/ZQGameLib/side/CMakeLists.txt"
  printf 'ge_library(zq_top DEPS zq_mid zq_side)\n' >"$t/GameSource/top/CMakeLists.txt"
}

# expect NAME TREE pass|fail PATTERN: the check's verdict on the tree, and an output line
# matching the extended regular expression.
expect() {
  local name=$1 tree=$2 verdict=$3 pattern=$4 output status
  output=$(bash "$tree/scripts/check-layers.sh" 2>&1)
  status=$?
  if { [ "$verdict" = pass ] && [ $status -ne 0 ]; } || { [ "$verdict" = fail ] && [ $status -eq 0 ]; }; then
    echo "FAIL $name: expected the check to $verdict (exit $status)"; echo "$output"; failures=$((failures + 1))
  elif ! grep -qE -- "$pattern" <<<"$output"; then
    echo "FAIL $name: no line matches /$pattern/"; echo "$output"; failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

# Each case: a name, the change made to a fresh tree, the verdict and the line that names it.
case_clean() { :; }
case_upward_include() { printf '#include "GameSource/top/Top.h"\n' >>"$1/GameSource/ZQGameLib/low/Low.cpp"; }
case_upward_header() { printf '#include "GameSource/ZQGameLib/side/Side.h"\n' >>"$1/GameSource/ZQGameLib/low/Low.h"; }
case_down_two_floors() { printf '#include "GameSource/ZQGameLib/low/Low.h"\n' >>"$1/GameSource/top/Top.cpp"; }
case_circle_on_one_floor() { printf '#include "GameSource/ZQGameLib/side/Side.h"\n' >>"$1/GameSource/ZQGameLib/mid/Mid.cpp"; }
case_folder_on_no_floor() {
  mkdir -p "$1/GameSource/ZQGameLib/stray"
  printf '#include "GameSource/ZQGameLib/low/Low.h"\n' >"$1/GameSource/ZQGameLib/stray/Stray.cpp"
}
case_include_of_folder_on_no_floor() { printf '#include "GameSource/ZQGameLib/gone/Gone.h"\n' >>"$1/GameSource/top/Top.cpp"; }
case_no_floor_list() { sed -i 's/^## Floors$/## Storeys/' "$1/GameSource/README.md"; }
case_top_layer_upward() { printf '#include "GameSource/top/Top.h"\n' >>"$1/engine/Engine.cpp"; }
case_library_above() { printf 'ge_library(zq_low DEPS engine zq_mid)\n' >"$1/GameSource/ZQGameLib/low/CMakeLists.txt"; }
case_library_cycle() { printf 'ge_library(zq_mid DEPS zq_low zq_side)\n' >"$1/GameSource/ZQGameLib/mid/CMakeLists.txt"; }

cases=(
  "clean|case_clean|pass|GameSource floors, bottom first: 1 low; 2 mid, side; 3 top;"
  "clean folder graph|case_clean|pass|the GameSource include graph of 4 folders is acyclic"
  "include of a higher floor|case_upward_include|fail|low/Low\\.cpp:2 includes top/ \\(floor 3, above low/ on floor 1\\)"
  "header including a higher floor|case_upward_header|fail|low/Low\\.h:3 includes side/ \\(floor 2, above low/ on floor 1\\)"
  "include two floors down|case_down_two_floors|pass|no GameSource include above its floor"
  "circle on one floor|case_circle_on_one_floor|fail|folder cycle \\(GameSource include\\): (mid -> side -> mid|side -> mid -> side)"
  "folder on no floor|case_folder_on_no_floor|fail|stray/ stands on no floor"
  "include of a folder on no floor|case_include_of_folder_on_no_floor|fail|top/Top\\.cpp:3 includes gone/, a folder on no floor"
  "README without floors|case_no_floor_list|fail|GameSource/README\\.md lists no floors"
  "top layer including GameSource|case_top_layer_upward|fail|engine/Engine\\.cpp:2 includes GameSource/"
  "library linking a higher floor|case_library_above|fail|low/CMakeLists\\.txt: zq_low links zq_mid of mid/ \\(floor 2, above low/ on floor 1\\)"
  "library cycle on one floor|case_library_cycle|fail|library cycle \\(declared\\): zq_(mid|side) -> zq_(mid|side) -> zq_(mid|side)"
)
n=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name change verdict pattern <<<"$entry"
  n=$((n + 1))
  tree="$scratch/tree$n"
  make_tree "$tree"
  "$change" "$tree"
  expect "$name" "$tree" "$verdict" "$pattern"
done

# This tree's own floors: its GameSource/ passes, and a tables source including a handlers
# header fails with the file and line.
real="$scratch/real"
mkdir -p "$real/scripts"
cp "$source_dir/scripts/check-layers.sh" "$real/scripts/"
cp -r "$source_dir/GameSource" "$real/"
expect "this tree's GameSource" "$real" pass "no GameSource include above its floor"
planted=$real/GameSource/ZQGameLib/tables/GeDataStorage.cpp
printf '#include "GameSource/ZQGameLib/handlers/HandlerRows.h"\n' >>"$planted"
line=$(wc -l <"$planted")
expect "tables including handlers" "$real" fail \
  "tables/GeDataStorage\\.cpp:$line includes handlers/ \\(floor [0-9]+, above tables/ on floor [0-9]+\\)"

[ $failures -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
echo "all cases passed"
