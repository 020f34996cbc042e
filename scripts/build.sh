#!/usr/bin/env bash
# Configures and builds one configuration:
#   scripts/build.sh [release|sanitize|tsan] [extra cmake args] [--target NAME ...]
# Without --target everything is built.
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}
shift || true
case "$kind" in
  release)  dir=build/release;  flags=(-DCMAKE_BUILD_TYPE=Release) ;;
  sanitize) dir=build/sanitize; flags=(-DCMAKE_BUILD_TYPE=Debug -DLORVEK_SANITIZE=ON -DLORVEK_BENCH=OFF) ;;
  tsan)     dir=build/tsan;     flags=(-DCMAKE_BUILD_TYPE=Debug -DLORVEK_TSAN=ON -DLORVEK_BENCH=OFF) ;;
  *) echo "usage: $0 [release|sanitize|tsan] [extra cmake args] [--target NAME ...]" >&2; exit 2 ;;
esac
targets=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--target" ] && [ $# -ge 2 ]; then
    targets+=(--target "$2")
    shift 2
  else
    flags+=("$1")
    shift
  fi
done
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
echo "$dir"
