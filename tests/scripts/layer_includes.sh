#!/usr/bin/env bash
# The build refuses an include that runs up the layers, in both forms: written from the top of src/
# (the lower layer's include root has no such folder) and relative, climbing out of its folder (the
# include check). A lower layer still reaches its own and lower folders.
# Usage: layer_includes.sh <core library> <build folder>
set -euo pipefail
build=$(realpath "$2")
source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
fail() { echo "FAIL: $*"; exit 1; }

scratch="$build/scratch/layer_includes"
rm -rf "$scratch"
mkdir -p "$scratch/tree/machine" "$scratch/tree/cpu"

compiles() {  # <layer> <include line>
  printf '%s\nint main() { return 0; }\n' "$2" > "$scratch/probe.cpp"
  "$compiler" -std=c++20 -fsyntax-only -I "$build/include/$1" "$scratch/probe.cpp" 2> "$scratch/errors.txt"
}
compiles cpu '#include "cpu/cpu_core.h"' || fail "the cpu layer cannot include its own header: $(cat "$scratch/errors.txt")"
compiles cpu '#include "ground/log.h"' || fail "the cpu layer cannot include ground: $(cat "$scratch/errors.txt")"
! compiles cpu '#include "machine/game.h"' || fail "the cpu layer compiled an include of the machine layer"
grep -q "machine/game.h" "$scratch/errors.txt" || fail "the refusal does not name the header: $(cat "$scratch/errors.txt")"
! compiles video '#include "gpu/gpu_reset.h"' || fail "the video layer compiled an include of the gpu layer"

check() { cmake -DSOURCE_ROOT="$1" -P "$source_dir/cmake/check_includes.cmake" > "$scratch/check.txt" 2>&1; }
check "$source_dir/src" || fail "the source tree has a climbing include: $(cat "$scratch/check.txt")"
printf '#include "machine/cpu.h"\n' > "$scratch/tree/cpu/fine.cpp"
check "$scratch/tree" || fail "an include from the top of src/ was refused: $(cat "$scratch/check.txt")"
printf '#include "cpu/cpu_core.h"\n  #  include "../../machine/game.h"\n' > "$scratch/tree/cpu/climbs.cpp"
! check "$scratch/tree" || fail "the include check let a climbing include pass"
grep -q 'cpu/climbs.cpp: #  include "../../machine/game.h"' "$scratch/check.txt" \
  || fail "the refusal does not name the file and line: $(cat "$scratch/check.txt")"
echo "layer includes: both forms of an upward include are refused"
