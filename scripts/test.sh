#!/usr/bin/env bash
# Installs what is needed, builds the Release, sanitizer and ThreadSanitizer configurations and runs
# every test: ctest, and the unit tests in one process in random order (each run prints its seed),
# in Release and under the address and undefined-behaviour sanitizers; the suites with threads of
# their own under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

# The unit tests run in one process, in random order, below (as under the sanitizers), and not
# each in a process of its own as well: that took three times as long as the whole binary in one
# process, for the same tests.
echo "== Release build and tests"
scripts/build.sh release
ctest --test-dir build/release --output-on-failure -j "$jobs" --timeout 900 -LE unit-binary

echo "== Release unit tests in one process, in random order"
build/release/tests/lorvek_unit --gtest_shuffle --gtest_brief=1

# Under the sanitizers a process start is costly, so the unit tests run in the one shuffled process
# alone; every other test runs in its own process as in Release.
# The sanitizer build is clang's. The fuzz targets have a build of their own: the fuzzers' coverage
# instrumentation, given to every test, made the sanitizer tests take half as long again as the
# fuzz build costs.
echo "== Sanitizer build (address, undefined; clang) and tests"
CC=clang CXX=clang++ scripts/build.sh sanitize
# Mesa's OpenGL driver, which the GPU tests reach through EGL, is unloaded at exit and leaves
# allocations the leak check can only place in an unknown module, so nothing can name them in a
# suppression: the GPU tests run with the leak check off (every other sanitizer check stays on).
gpu_tests='^(Gl|Vk|GpuChoice|GpuVerification|Renderers/Gpu)'
gpu_unit_suites='Gl*:Vk*:GpuChoice*:Renderers/Gpu*'
# The same-pictures runs play the demo three times over to compare its pictures across paces: what
# they run the sanitizers already see in the player's and the boards' own tests, and the pictures
# they compare are the Release build's to show, so they run there alone.
release_only_tests='^SamePictures\.'
ctest --test-dir build/sanitize --output-on-failure -j "$jobs" --timeout 900 -LE 'release-only|unit-binary' \
  -E "$gpu_tests|$release_only_tests"
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs" --timeout 900 -LE 'release-only|unit-binary' -R "$gpu_tests"

echo "== Sanitizer unit tests in one process, in random order"
build/sanitize/tests/lorvek_unit --gtest_shuffle --gtest_brief=1 --gtest_filter="-$gpu_unit_suites"
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
  build/sanitize/tests/lorvek_unit --gtest_shuffle --gtest_brief=1 --gtest_filter="$gpu_unit_suites"

echo "== ThreadSanitizer build and run of the suites with threads of their own"
scripts/build.sh tsan --target lorvek_threaded
build/tsan/tests/lorvek_threaded --gtest_shuffle --gtest_brief=1

echo "== Fuzz smoke run (each libFuzzer target briefly, as many side by side as there are cores, up to 4)"
FUZZ_BUILD_JOBS="$jobs" FUZZ_TARGETS_AT_ONCE=$((jobs < 4 ? jobs : 4)) scripts/fuzz.sh all "${FUZZ_SMOKE_SECONDS:-10}"
