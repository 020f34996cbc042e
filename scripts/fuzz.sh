#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, with AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs them, each on its own corpus seeded from the generated seeds and the regression inputs:
#   scripts/fuzz.sh [target|all] [seconds]     (default: all targets, 60 s each)
# FUZZ_JOBS=<n>   parallel fuzzing processes per target (default 1; at most 2 on a shared machine)
# FUZZ_TARGETS_AT_ONCE=<n>   targets fuzzed side by side (default 1)
# FUZZ_BUILD_JOBS=<n>   compile jobs (default 3)
# FUZZ_BUILD_DIR=<dir>   run the targets of a build already configured with LORVEK_FUZZ instead of
#   configuring and building build/fuzz
# Corpora grow in out/fuzz/corpus/<target>; a crash leaves its input in out/fuzz/crashes/<target>/
# and fails the run. Each target's executions are printed at its end ("executions: N").
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
which=${1:-all}
seconds=${2:-60}
jobs=${FUZZ_JOBS:-1}
build=$(realpath -m "${FUZZ_BUILD_DIR:-$root/build/fuzz}")
shared=${LORVEK_SHARED_TESTDATA:-$root/../shared/testdata}
# script_path is left out of "all": besides the path translation it feeds Lua's string matcher,
# whose backtracking has no bound on time (only the engine's budget bounds its depth), and within
# seconds the fuzzer finds patterns that run for minutes. Run it by name: scripts/fuzz.sh script_path
names=(framefile frame_index vldp mpeg2_decode soundtrack rom_loading sram launcher cmdline wav numtext picture font
  content_path chunk players sample_set core_options srt mp4)
if [ "$which" != all ]; then
  if [[ " ${names[*]} script_path " != *" $which "* ]]; then
    echo "usage: $0 [all|$(IFS="|"; echo "${names[*]}")|script_path] [seconds]" >&2
    exit 2
  fi
  names=("$which")
fi

if [ -z "${FUZZ_BUILD_DIR:-}" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLORVEK_FUZZ=ON \
    -DLORVEK_TESTS=OFF -DLORVEK_BENCH=OFF >/dev/null
elif ! grep -q '^LORVEK_FUZZ:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
  echo "$0: $build is not a build configured with -DLORVEK_FUZZ=ON" >&2
  exit 2
fi
cmake --build "$build" -j "${FUZZ_BUILD_JOBS:-3}" --target lorvek_fuzz_seeds "${names[@]/#/fuzz_}" >/dev/null
seeds="$build/fuzz-seeds"
rm -rf "$seeds"
"$build/tests/fuzz/lorvek_fuzz_seeds" "$seeds" "$shared"

# The targets write their inputs to files: a memory file system keeps that cheap.
if [ -z "${TMPDIR:-}" ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/fuzz/leak-suppressions.txt}
# One target's run; what it reports goes to its logs folder, for the loop below to print in order.
run_target() {
  local name=$1
  local corpus="$root/out/fuzz/corpus/$name" crashes="$root/out/fuzz/crashes/$name" logs="$root/out/fuzz/logs/$name"
  mkdir -p "$corpus" "$crashes" "$logs"
  rm -f "$logs"/fuzz-*.log
  local report="$logs/report.txt" failed=0
  echo "== $name: ${seconds} s, $jobs job(s)" >"$report"
  local args=("$corpus" "$seeds/$name")
  [ -d "$root/tests/fuzz/regressions/$name" ] && args+=("$root/tests/fuzz/regressions/$name")
  args+=(-max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -artifact_prefix="$crashes/" -print_final_stats=1)
  [ "$jobs" -gt 1 ] && args+=(-jobs="$jobs" -workers="$jobs")
  if ! (cd "$logs" && "$build/tests/fuzz/fuzz_$name" "${args[@]}" >"$logs/main.log" 2>&1); then
    echo "   FAILED: see $logs and $crashes" >>"$report"
    tail -n 40 "$logs"/*.log >>"$report"
    failed=1
  fi
  # Each process's last count: with several jobs main.log repeats the jobs' lines, and a crash
  # prints the statistics twice.
  local job_logs=("$logs"/fuzz-*.log)
  [ -e "${job_logs[0]}" ] || job_logs=("$logs/main.log")
  local runs
  runs=$(for log in "${job_logs[@]}"; do sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1; done |
    awk '{s += $1} END {print s + 0}')
  echo "   executions: $runs, corpus: $(ls "$corpus" | wc -l) inputs" >>"$report"
  echo "$failed" >"$logs/failed"
}

# Targets run FUZZ_TARGETS_AT_ONCE at a time (each still for its full time); reports print in order.
at_once=${FUZZ_TARGETS_AT_ONCE:-1}
for name in "${names[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$at_once" ]; do wait -n || true; done
  rm -f "$root/out/fuzz/logs/$name/failed"
  run_target "$name" &
done
wait
status=0
for name in "${names[@]}"; do
  cat "$root/out/fuzz/logs/$name/report.txt"
  [ "$(cat "$root/out/fuzz/logs/$name/failed" 2>/dev/null)" = 0 ] || status=1
done
exit $status
