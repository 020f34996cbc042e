#!/usr/bin/env bash
# Configures and builds one configuration: scripts/build.sh [release|sanitize|tsan] [extra cmake args]
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}
shift || true
case "$kind" in
  release)  dir=build/release;  flags=(-DCMAKE_BUILD_TYPE=Release) ;;
  sanitize) dir=build/sanitize; flags=(-DCMAKE_BUILD_TYPE=Debug -DLORVEK_SANITIZE=ON -DLORVEK_BENCH=OFF) ;;
  tsan)     dir=build/tsan;     flags=(-DCMAKE_BUILD_TYPE=Debug -DLORVEK_TSAN=ON -DLORVEK_BENCH=OFF) ;;
  *) echo "usage: $0 [release|sanitize|tsan]" >&2; exit 2 ;;
esac
cmake -S . -B "$dir" -G Ninja "${flags[@]}" "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
echo "$dir"
