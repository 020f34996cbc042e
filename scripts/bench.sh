#!/usr/bin/env bash
# Builds the Release configuration and runs every benchmark; each prints its own figures beside a
# reference measured in the same run. Pass benchmark names to run only those (e.g. compose).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=$(scripts/build.sh release | tail -n 1)
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for exe in "$build"/bench/bench_*; do names+=("$(basename "$exe" | sed 's/^bench_//')"); done
fi
for name in "${names[@]}"; do
  echo "== $name"
  "$build/bench/bench_$name"
done
