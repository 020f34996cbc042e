#!/usr/bin/env bash
# Installs what is needed, builds the Release and the sanitizer configurations and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

echo "== Release build and tests"
scripts/build.sh release
ctest --test-dir build/release --output-on-failure -j "$jobs" --timeout 900

echo "== Sanitizer build (address, undefined) and tests"
scripts/build.sh sanitize
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs" --timeout 900 -LE release-only

echo "== Fuzz smoke run (each libFuzzer target briefly)"
scripts/fuzz.sh all "${FUZZ_SMOKE_SECONDS:-10}"
