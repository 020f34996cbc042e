#!/usr/bin/env bash
# Installs what is needed, builds the Release, sanitizer and ThreadSanitizer configurations and runs
# every test: ctest in each, the unit tests once more in one process in random order (each run
# prints its seed), and the suites with threads of their own under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

# The suites whose code runs threads: the decoder thread, the soundtrack prefetch and the MP4 audio
# worker, the compositor's workers and the picture buffers they share, and the log queue. (The
# engine coroutine switches stacks, which ThreadSanitizer cannot follow, so its suites are not here.)
threaded_suites='LogTest.*:Vldp*:HostCallbacks.*:PrefetchTest.*:SoundtrackTest.*:Mp4RingTest.*'
threaded_suites+=':ComposePool.*:CompositorTest.*:YuvBuffersTest.*'

echo "== Release build and tests"
scripts/build.sh release
ctest --test-dir build/release --output-on-failure -j "$jobs" --timeout 900

echo "== Release unit tests in one process, in random order"
build/release/tests/lorvek_unit --gtest_shuffle --gtest_brief=1

echo "== Sanitizer build (address, undefined) and tests"
scripts/build.sh sanitize
ctest --test-dir build/sanitize --output-on-failure -j "$jobs" --timeout 900 -LE release-only

echo "== Sanitizer unit tests in one process, in random order"
build/sanitize/tests/lorvek_unit --gtest_shuffle --gtest_brief=1

echo "== ThreadSanitizer build of the unit tests and the threaded suites"
scripts/build.sh tsan --target lorvek_unit
build/tsan/tests/lorvek_unit --gtest_filter="$threaded_suites" --gtest_brief=1
